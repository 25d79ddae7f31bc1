// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardReading.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace snipwell {
namespace {

// Offered bytes become the text Qt's own decoding gives, whether they are taken as they are
// (valid UTF-8) or replaced where they are not UTF-8; one trailing NUL is dropped.
TEST(ClipboardReadingText, OfferedBytesDecodeAsQtDecodesThem) {
    // The two entries with a NUL pass their length, since a plain literal would be cut at its
    // first NUL: "nul\0inside" is 10 bytes. A letter placed after a hex escape must not itself be
    // a hex digit, or the compiler would read it as part of the escape.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"ascii", "plain words"},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a byte order mark", "\xef\xbb\xbfmarked"},
        {"two byte order marks", "\xef\xbb\xbf\xef\xbb\xbftwice"},
        {"a byte order mark inside", "in\xef\xbb\xbfside"},
        {"a NUL inside", QByteArray("nul\0inside", 10)},
        {"a trailing NUL", QByteArray("ends\0", 5)},
        {"a lone continuation byte", "bad \x80 byte"},
        {"an overlong slash", "\xc0\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80"},
        {"a truncated sequence at the end", "cut \xe2\x82"},
        {"bytes of another encoding", "caf\xe9"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        QByteArray expected = bytes;
        // Only one NUL comes off, and only at the end: "ends\0" shrinks from 5 bytes to 4, while
        // the NUL inside "nul\0inside" stays.
        if (expected.endsWith('\0'))
            expected.chop(1);
        EXPECT_EQ(ClipboardReading::decodedText("UTF8_STRING", bytes),
                  QString::fromUtf8(expected).toStdString())
            << what;
    }
}

// Latin-1 maps a byte straight to the code point of the same number, so byte E9 becomes U+00E9,
// which is C3 A9 in the UTF-8 result.
TEST(ClipboardReadingText, LatinOneBytesBecomeTheirCodePoints) {
    // The expected text is computed without dropping a NUL, so no entry here may end with one; the
    // check after the loop covers that case.
    for (const QByteArray& bytes :
         {QByteArray("caf\xe9 \xa0\xff"), QByteArray("plain"), QByteArray("nul\0in", 6)})
        EXPECT_EQ(ClipboardReading::decodedText("STRING", bytes),
                  QString::fromLatin1(bytes).toStdString());
    EXPECT_EQ(ClipboardReading::decodedText("STRING", QByteArray("x\0", 2)), "x");
}

} // namespace
} // namespace snipwell
