// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utils/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace snipwell {

namespace {

// Creating a break iterator loads ICU's rules, so one is kept per thread and reset per text.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            created.reset();
        return created;
    }();
    return iterator.get();
}

using TextHandle = std::unique_ptr<UText, decltype(&utext_close)>;

// Without ICU's rules, code points are the nearest thing to characters.
bool isCodePointStart(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

std::size_t codePointPrefixLength(std::string_view utf8, std::size_t count, std::size_t* seen) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isCodePointStart(static_cast<unsigned char>(utf8[i])))
            continue;
        if (characters == count) {
            *seen = characters;
            return i;
        }
        ++characters;
    }
    *seen = characters;
    return utf8.size();
}

// Walks at most `count` character boundaries; returns the byte length of that prefix and
// stores the number of characters walked in `seen`.
std::size_t prefixLength(std::string_view utf8, std::size_t count, std::size_t* seen) {
    *seen = 0;
    if (utf8.empty() || count == 0)
        return 0;
    icu::BreakIterator* iterator = characterIterator();
    UErrorCode status = U_ZERO_ERROR;
    TextHandle text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status),
        &utext_close);
    if (!iterator || U_FAILURE(status))
        return codePointPrefixLength(utf8, count, seen);
    iterator->setText(text.get(), status);
    if (U_FAILURE(status))
        return codePointPrefixLength(utf8, count, seen);
    std::size_t end = 0;
    iterator->first();
    for (std::int32_t next = iterator->next(); next != icu::BreakIterator::DONE;
         next = iterator->next()) {
        end = static_cast<std::size_t>(next);
        if (++*seen == count)
            break;
    }
    return end;
}

} // namespace

std::size_t graphemeCount(std::string_view utf8) {
    std::size_t seen = 0;
    prefixLength(utf8, static_cast<std::size_t>(-1), &seen);
    return seen;
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    std::size_t seen = 0;
    return std::string(utf8.substr(0, prefixLength(utf8, count, &seen)));
}

} // namespace snipwell
