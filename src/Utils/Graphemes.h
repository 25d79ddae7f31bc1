// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace snipwell {

// Counting in user-perceived characters (extended grapheme clusters): a letter with its
// accents, a flag or a joined emoji family is one character. Invalid UTF-8 never fails: each
// malformed sequence counts as one replacement character and its bytes are kept.

std::size_t graphemeCount(std::string_view utf8);

// The original bytes of the first `count` characters (the whole text when it has fewer).
std::string graphemePrefix(std::string_view utf8, std::size_t count);

} // namespace snipwell
