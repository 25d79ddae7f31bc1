// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sync/DeviceId.h"
#include "sync/JournalWriter.h"
#include "sync/KeyParameters.h"
#include "sync/SyncKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace snipwell::testing {

// Argon2id's smallest limits, so that a test derives a key in a millisecond.
KeyParameters quickKeyParameters();
// The key of "correct horse" (or another passphrase) under quickKeyParameters().
const SyncKey& testKey();
SyncKey keyOf(const std::string& passphrase);

// A device id made of one repeated byte, so that their order is known.
DeviceId deviceNumber(unsigned char number);

// The SHA-256 content hash of a text, as the store writes it.
std::string hashOf(const std::string& text);
EntryContent textContent(const std::string& text);

std::string fileBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// A sync folder of its own per test.
class SyncFolderTest : public ::testing::Test {
protected:
    SyncFolderTest();
    ~SyncFolderTest() override;

    JournalWriter openWriter(const DeviceId& device, JournalWriter::Limits limits = {});
    std::filesystem::path deviceFolder(const DeviceId& device) const;

    std::filesystem::path root;
};

} // namespace snipwell::testing
