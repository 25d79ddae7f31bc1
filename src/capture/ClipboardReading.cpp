// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardReading.h"

#include "capture/PasswordManagerHint.h"
#include "platform/ClipboardSource.h"
#include "platform/ClipboardTargets.h"
#include "platform/FrontmostApplication.h"
#include "platform/UriList.h"

#include <QImageReader>
#include <QString>

#include <algorithm>
#include <map>

namespace snipwell::ClipboardReading {

namespace {

constexpr auto svgType = "image/svg+xml";

bool offers(const std::vector<std::string>& targets, std::string_view target) {
    return std::find(targets.cbegin(), targets.cend(), target) != targets.cend();
}

// Each target is read at most once: a uri-list without local files is read again as text.
class Reads final {
public:
    explicit Reads(ClipboardReader& reader) : reader(reader) {}
    std::optional<QByteArray> read(const std::string& target) {
        auto known = cache.find(target);
        if (known == cache.end())
            known = cache.emplace(target, reader.read(target)).first;
        return known->second;
    }

private:
    ClipboardReader& reader;
    std::map<std::string, std::optional<QByteArray>> cache;
};

bool isSecret(const ClipboardChange& change, Reads& reader) {
    const std::string hintType(passwordManagerHintType);
    if (!offers(change.targets, hintType))
        return false;
    const auto hint = reader.read(hintType);
    return hint && isSecretPasswordManagerHint(
                       std::string_view(hint->constData(), static_cast<std::size_t>(hint->size())));
}

std::vector<std::string> filePaths(const ClipboardChange& change, Reads& reader) {
    if (offers(change.targets, uriListTarget)) {
        if (auto list = reader.read(uriListTarget)) {
            auto paths = localFilePathsFromUriList(*list);
            if (!paths.empty())
                return paths;
        }
    }
    if (offers(change.targets, gnomeCopiedFilesTarget)) {
        if (auto copied = reader.read(gnomeCopiedFilesTarget))
            return localFilePathsFromGnomeCopiedFiles(*copied);
    }
    return {};
}

bool isDecodableImageType(const std::string& target) {
    static const QList<QByteArray> supported = QImageReader::supportedMimeTypes();
    return target.rfind("image/", 0) == 0 && target != svgType &&
           supported.contains(QByteArray::fromStdString(target));
}

std::optional<std::string> text(const ClipboardChange& change, Reads& reader) {
    if (auto target = textTarget(change.targets)) {
        if (auto bytes = reader.read(*target))
            return decodedText(*target, *bytes);
    }
    // A list of web addresses (no local files) is what the user copied, so it is kept as text.
    if (offers(change.targets, uriListTarget)) {
        if (auto list = reader.read(uriListTarget))
            return uriListText(*list);
    }
    return std::nullopt;
}

// Each byte is the code point of its value.
std::string latin1AsUtf8(QByteArrayView latin1) {
    std::string utf8;
    utf8.reserve(static_cast<std::size_t>(latin1.size()));
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
            continue;
        }
        utf8 += static_cast<char>(0xC0 | (byte >> 6));
        utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return utf8;
}

} // namespace

std::optional<std::string> textTarget(const std::vector<std::string>& targets) {
    for (const char* target : textTargets) {
        if (offers(targets, target))
            return target;
    }
    return std::nullopt;
}

std::optional<std::string> imageTarget(const std::vector<std::string>& targets) {
    for (const char* preferred : {"image/png", "image/tiff"}) {
        if (offers(targets, preferred))
            return preferred;
    }
    const auto other = std::find_if(targets.cbegin(), targets.cend(), isDecodableImageType);
    if (other != targets.cend())
        return *other;
    if (offers(targets, svgType))
        return svgType;
    return std::nullopt;
}

std::string decodedText(const std::string& target, const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.endsWith('\0'))
        text.chop(1);
    if (target == "STRING")
        return latin1AsUtf8(text);
    // Valid UTF-8 is taken as it is, less a byte order mark at the start as Qt drops it: a long
    // text is not held again in UTF-16 on its way. Other bytes go through QString, so that what
    // is not UTF-8 is replaced as Qt replaces it.
    if (text.isValidUtf8()) {
        if (text.startsWith("\xef\xbb\xbf"))
            text = text.sliced(3);
        return std::string(text.data(), static_cast<std::size_t>(text.size()));
    }
    return QString::fromUtf8(text).toStdString();
}

std::string uriListText(const QByteArray& uriList) {
    std::string lines;
    for (const QByteArray& rawLine : uriList.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!lines.empty())
            lines += '\n';
        lines += QString::fromUtf8(line).toStdString();
    }
    return lines;
}

std::optional<CapturedContent> read(const ClipboardChange& change, ClipboardReader& reader,
                                    const FrontmostApplication& activeApplication) {
    // The program's own copy back is already in the history; its copy count was raised.
    if (offers(change.targets, ownOfferTarget))
        return std::nullopt;
    Reads reads(reader);
    // A password manager's copy would otherwise be kept in the clear; it is passed over whole.
    if (isSecret(change, reads))
        return std::nullopt;
    CapturedContent content;
    content.sequence = change.sequence;
    // What the mouse selects is text; an application offering more for its selection (icons
    // selected in a file manager) did not copy them.
    if (change.selection == Selection::Primary)
        content.text = text(change, reads);
    else
        content.filePaths = filePaths(change, reads);
    if (change.selection == Selection::Clipboard && !content.hasFiles()) {
        if (auto target = imageTarget(change.targets)) {
            content.imageBytes = reads.read(*target).value_or(QByteArray());
            content.imageTarget = *target;
        }
        content.text = text(change, reads);
    }
    if (!content.hasFiles() && !content.hasImage() && !content.text)
        return std::nullopt;
    content.sourceApp =
        change.sourceApp ? *change.sourceApp : activeApplication.frontmostApplicationName();
    return content;
}

} // namespace snipwell::ClipboardReading
