// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/SHA256Helper.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>

using snipwell::sha256;
using snipwell::sha256Hex;

namespace {

// Compares digests with known lowercase hex strings through both entry points, one that takes a
// string and one that takes a pointer and a length. Beyond the standard vectors, it covers input
// where a length could go wrong: embedded NUL bytes and more than 4 GiB.
struct DigestCase {
    std::string message;
    const char* digest;
};

} // namespace

// FIPS 180-4 example messages (NIST CSRC) and the one-million-'a' vector.
TEST(SHA256Helper, MatchesTheStandardVectors) {
    const DigestCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters go into the trace, as one message is a million long.
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(sha256(c.message), c.digest);
        EXPECT_EQ(sha256Hex(c.message.data(), c.message.size()), c.digest);
    }
}

TEST(SHA256Helper, HashesEmbeddedNulBytesAndUtf8Bytes) {
    // The explicit length of 1 keeps the NUL byte; without it the view would be empty.
    EXPECT_EQ(sha256Hex(std::string_view("\0", 1)),
              "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d");
    // "é" as its two UTF-8 bytes.
    EXPECT_EQ(sha256("\xc3\xa9"), sha256Hex("\xc3\xa9", 2));
    EXPECT_NE(sha256("\xc3\xa9"), sha256("e"));
}

// An input of 2^32 + 1 bytes must not be hashed as its length modulo 2^32 (one byte).
TEST(SHA256Helper, HashesInputsOfFourGibibytesAndMoreWhole) {
    const std::size_t length = (std::size_t{1} << 32) + 1;
    // Anonymous pages read as zeros and are only read here, and no swap is reserved, so 4 GiB of
    // address space needs little real memory.
    void* zeros =
        mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (zeros == MAP_FAILED)
        GTEST_SKIP() << "cannot map 4 GiB of zero pages";
    const std::string digest = sha256Hex(zeros, length);
    munmap(zeros, length);
    // A length cut to 32 bits would give 6e340b9c..., the digest of a single zero byte checked
    // above.
    EXPECT_EQ(digest, "fbb82f7b353676bb562eb82157fcf0ea42c36492ca13ee56dbf82c08b6802c5c");
}
