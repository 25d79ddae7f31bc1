// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UriList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace snipwell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Paths = std::vector<std::string>;

// Checks the conversion between file paths and the two clipboard formats for copied files: the URI
// list and GNOME's variant with an action line on top. Reading keeps order and duplicates and
// decodes percent escapes to raw bytes. Lines that name no local file are dropped without spoiling
// the others.
TEST(UriList, KeepsLocalFilesDecodedAndInOrder) {
    const std::vector<std::pair<QByteArray, Paths>> cases = {
        {"file:///home/u/a%20b.txt\r\nfile:///home/u/c\r\n", {"/home/u/a b.txt", "/home/u/c"}},
        {"file:///z\nfile:///a\nfile:///z\n", {"/z", "/a", "/z"}},
        {"# comment\r\n\r\n  file:///trimmed  \r\n", {"/trimmed"}},
        {"file://localhost/etc/hosts", {"/etc/hosts"}},
        {"FILE:///upper/scheme", {"/upper/scheme"}},
        {"file:///caf%C3%A9/%E2%9C%93", {"/caf\u00e9/\u2713"}},
        // A name that is not UTF-8 keeps its bytes.
        {"file:///raw/%FF%FE", {std::string("/raw/\xff\xfe")}},
        {"file:///folder/", {"/folder/"}},
        {"https://example.org/a\r\nfile://otherhost/b\r\nftp://x/y\r\nfile:relative\r\n", {}},
        {"http://example.org\r\nfile:///kept\r\nmailto:a@b.c", {"/kept"}},
        {"", {}},
        {"\xff\xfe\x00garbage", {}},
    };
    for (const auto& [list, expected] : cases)
        EXPECT_EQ(localFilePathsFromUriList(list), expected) << list.toStdString();
}

// The first line is dropped when it is an action, copy or cut alike, but a list that begins with a
// URI loses nothing. An action alone gives no paths.
TEST(UriList, GnomeCopiedFilesSkipTheActionLine) {
    EXPECT_THAT(localFilePathsFromGnomeCopiedFiles("copy\nfile:///a\nfile:///b%20c"),
                ElementsAre("/a", "/b c"));
    EXPECT_THAT(localFilePathsFromGnomeCopiedFiles("cut\nfile:///moved\n"), ElementsAre("/moved"));
    EXPECT_THAT(localFilePathsFromGnomeCopiedFiles("file:///no/action"), ElementsAre("/no/action"));
    EXPECT_THAT(localFilePathsFromGnomeCopiedFiles("copy"), IsEmpty());
    EXPECT_THAT(localFilePathsFromGnomeCopiedFiles("copy\nhttps://example.org/x"), IsEmpty());
}

TEST(UriList, WrittenListsReadBackAsTheSamePaths) {
    // These names break careless escaping: a bare "%" would start an escape, "#" a fragment and
    // "?" a query. The byte 0xff is not valid UTF-8, and the slash at the end of a folder must
    // survive.
    const Paths paths = {"/home/u/with space.txt", "/tmp/100%/#hash?query", "/tmp/caf\u00e9",
                         std::string("/tmp/raw\xff"), "/folder/"};
    // The URI list ends every line with CR LF, the last one included.
    const QByteArray list = uriListFromPaths(paths);
    EXPECT_TRUE(list.startsWith("file:///home/u/with%20space.txt\r\n"));
    EXPECT_TRUE(list.endsWith("\r\n"));
    EXPECT_EQ(localFilePathsFromUriList(list), paths);

    // GNOME's form separates its lines with a bare LF and starts with the action "copy".
    const QByteArray copied = gnomeCopiedFilesFromPaths(paths);
    EXPECT_TRUE(copied.startsWith("copy\nfile:///home/u/with%20space.txt\n"));
    EXPECT_EQ(localFilePathsFromGnomeCopiedFiles(copied), paths);
}

} // namespace
} // namespace snipwell
