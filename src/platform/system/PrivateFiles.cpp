// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/PrivateFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace snipwell {

namespace {

// Opens, creates, replaces, lists, moves and removes files and folders, with errors returned as
// values: an empty optional means success, and a FileProblem carries errno and a text. Where
// permissions matter, the item is opened first, then checked and changed through its descriptor,
// so check and change meet the same item even if the path is switched in between. New content
// takes a longer path: a temporary file is created, tightened, written, synced and closed, and
// only then renamed over the target. A failure at one of these steps leaves the old file in place.
constexpr mode_t privateFolderMode = 0700;
constexpr mode_t privateFileMode = 0600;

FileProblem problem(int errorNumber) {
    return {errorNumber, std::generic_category().message(errorNumber)};
}

// For reasons that the system's text for the errno value would describe less exactly.
FileProblem problem(int errorNumber, std::string text) {
    return {errorNumber, std::move(text)};
}

// Closes the descriptor when it goes out of scope.
class Descriptor final {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor number twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    // Closes now and tells whether the close reported an error (a late write failure on some
    // file systems).
    int close() {
        // The number is forgotten even when the close fails: Linux has released it by then, and a
        // second close from the destructor could hit a descriptor opened since.
        const int result = ::close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd;
};

// What happens to the permission bits of an item: a new one gets exactly the private mode
// (the umask may have taken owner bits too); an existing one loses what group and others
// had, and keeps what its owner chose for himself (a folder made read-only stays so).
enum class Bits { Exact, OwnerKept };

// Checks the owner and makes the mode private on an open item of the expected kind.
std::optional<FileProblem> tighten(int fd, mode_t kind, mode_t mode, Bits bits) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return problem(errno);
    if ((status.st_mode & S_IFMT) != kind)
        return kind == S_IFDIR ? problem(ENOTDIR, "it is not a folder")
                               : problem(EISDIR, "it is not an ordinary file");
    if (status.st_uid != ::geteuid())
        return problem(EPERM, "it belongs to another user");
    // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits, so these are cleared
    // too. With OwnerKept, 0755 becomes 0700, 02750 becomes 0700 and 0500 stays 0500.
    const mode_t current = status.st_mode & 07777;
    const mode_t wanted = bits == Bits::Exact ? mode : current & 0700;
    if (current != wanted && ::fchmod(fd, wanted) != 0)
        return problem(errno);
    return std::nullopt;
}

// The reason for an open that failed; a link refused by O_NOFOLLOW (ELOOP, or ENOTDIR
// together with O_DIRECTORY) is named as such.
FileProblem openProblem(int errorNumber, const std::string& path) {
    // The error comes in as a value because the lstat calls made here may overwrite errno.
    if ((errorNumber == ELOOP || errorNumber == ENOTDIR) && isSymbolicLink(path))
        return problem(ELOOP, "it is a symbolic link");
    // ENOTDIR also arises when a parent in the path is a file. Then lstat fails as well, and the
    // system's own text is used below.
    if (errorNumber == ENOTDIR) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
            return problem(ENOTDIR, "it is not a folder");
    }
    return problem(errorNumber);
}

std::optional<FileProblem> createFolder(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // A bare relative name such as "images" has no parent part, so there is nothing to create
    // first.
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    if (error)
        return problem(error.value());
    // EEXIST passes because another process may have made the item since the caller looked; the
    // caller's open and tighten() then judge what stands there.
    if (::mkdir(path.c_str(), privateFolderMode) != 0 && errno != EEXIST)
        return problem(errno);
    return std::nullopt;
}

// A write may take fewer bytes than asked: if 4 of 10 are written, the loop goes on with the
// remaining 6.
std::optional<FileProblem> writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return problem(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Synced before the caller renames the file, so that a crash does not leave the final name on
    // content that never reached the disk.
    if (::fsync(fd) != 0)
        return problem(errno);
    return std::nullopt;
}

// A name that passes stays directly inside its folder: "../x" and "a/b" are refused for their
// slash.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

std::optional<FileProblem> makePrivateFolder(const std::string& path, FolderLinks links) {
    struct stat status {};
    Bits bits = Bits::OwnerKept;
    // lstat sees a dangling link as an existing item, so no folder is created for it and the open
    // below reports the problem.
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return problem(errno);
        if (auto failure = createFolder(path))
            return failure;
        bits = Bits::Exact;
    }
    // O_NOFOLLOW concerns the last part of the path only; links among the parents are still
    // followed.
    const int noFollow = links == FolderLinks::Refused ? O_NOFOLLOW : 0;
    Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
    if (!folder.isOpen())
        return openProblem(errno, path);
    return tighten(folder.get(), S_IFDIR, privateFolderMode, bits);
}

std::optional<FileProblem> makePrivateFile(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe for reading would wait for a writer; this way it
    // opens and tighten() refuses it.
    constexpr int flags = O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Bits bits = Bits::Exact;
    // With O_EXCL, success proves that this call made the file, which decides between Exact and
    // OwnerKept.
    int fd = ::open(path.c_str(), flags | O_EXCL, privateFileMode);
    if (fd < 0 && errno == EEXIST) {
        bits = Bits::OwnerKept;
        // O_CREAT stays in the flags, so a file removed between the two opens is made again.
        fd = ::open(path.c_str(), flags, privateFileMode);
    }
    Descriptor file(fd);
    if (!file.isOpen())
        return openProblem(errno, path);
    return tighten(file.get(), S_IFREG, privateFileMode, bits);
}

std::optional<FileProblem> tightenPrivateFile(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        // ELOOP is how O_NOFOLLOW reports a link.
        if (errno == ENOENT || errno == ELOOP)
            return std::nullopt;
        return problem(errno);
    }
    return tighten(file.get(), S_IFREG, privateFileMode, Bits::OwnerKept);
}

std::optional<FileProblem> writePrivateFile(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    // For "/a/b.json" the pattern is "/a/.b.json.XXXXXX", and mkostemp writes the chosen name into
    // the string itself. Being in the same folder keeps the rename within one file system.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.isOpen())
        return problem(errno);
    auto failure = tighten(file.get(), S_IFREG, privateFileMode, Bits::Exact);
    if (!failure)
        failure = writeAll(file.get(), bytes);
    if (!failure) {
        // Closed by hand before the rename, since an error that shows only now must still keep the
        // old file from being replaced.
        if (const int closeError = file.close())
            failure = problem(closeError);
    }
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = problem(errno);
    // The result of this unlink is ignored so that the caller gets the first failure.
    if (failure)
        ::unlink(temporary.c_str());
    return failure;
}

bool isSymbolicLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<FileProblem> moveAside(const std::string& from, const std::string& to) {
    // The kernel checks and renames in one step here, and a taken name comes back as EEXIST.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS)
        return problem(errno);
    // A file system without the no-replace flag: checked, then renamed.
    struct stat status {};
    // lstat makes a dangling link count as a taken name.
    if (::lstat(to.c_str(), &status) == 0)
        return problem(EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return problem(errno);
    return std::nullopt;
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    // On success the stream owns the descriptor and closedir() closes it; only the failure branch
    // closes it directly.
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return {};
    }
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat status {};
        // An entry that vanished since readdir() returned it fails here and is left out.
        if (!isPlainName(name) || ::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries.push_back({name, S_ISDIR(status.st_mode), status.st_mtim.tv_sec});
    }
    ::closedir(folder);
    // Names compare byte by byte, so "10" comes before "9".
    std::ranges::sort(entries, {}, &FolderEntry::name);
    return entries;
}

std::optional<FileProblem> removeFromFolder(const std::string& folder, const std::string& name) {
    if (!isPlainName(name))
        return problem(EINVAL, "it is not a plain file name");
    Descriptor parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parent.isOpen())
        return openProblem(errno, folder);
    // Removal goes through the opened folder, so switching the folder's path meanwhile cannot
    // redirect it. Without AT_REMOVEDIR, unlinkat refuses a folder.
    if (::unlinkat(parent.get(), name.c_str(), 0) != 0 && errno != ENOENT)
        return problem(errno);
    return std::nullopt;
}

} // namespace snipwell
