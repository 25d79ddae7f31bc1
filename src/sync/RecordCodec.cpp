// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/RecordCodec.h"

namespace snipwell::RecordCodec {

namespace {

// Turns a record into its plain bytes and back. encode writes a kind byte and then that kind's
// fields through a Writer, which appends to one string; decode takes the fields through a Reader,
// which eats a view from the front. The bytes carry no field names, so each case in encode must
// match its case in decode field for field, in the same order. The Writer can refuse only a hash,
// while the Reader gathers failures in one flag that decode looks at after the last field.
constexpr std::size_t hashBytes = 32;

// Content type bytes; 0 stands for no content.
constexpr std::uint8_t noContent = 0;

// The stored bytes are spelled out here instead of being cast from the enum, so renumbering
// ContentType does not change the meaning of records already written. contentTypeOfByte must be
// kept in step.
std::uint8_t contentTypeByte(ContentType type) {
    switch (type) {
    case ContentType::Text:
        return 1;
    case ContentType::Image:
        return 2;
    case ContentType::File:
        return 3;
    case ContentType::Other:
        break;
    }
    return noContent;
}

// A byte of 0 gives nothing here, just as an unknown one does, so Reader::content tests for
// noContent first to tell absent content from a type it cannot read.
std::optional<ContentType> contentTypeOfByte(std::uint8_t byte) {
    switch (byte) {
    case 1:
        return ContentType::Text;
    case 2:
        return ContentType::Image;
    case 3:
        return ContentType::File;
    default:
        return std::nullopt;
    }
}

// Upper case is refused with -1, which leaves each hash a single spelling: Reader::hash writes
// lower case, so a hash comes back as the text that went in. 'c' gives 99 - 97 + 10 = 12.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

class Writer final {
public:
    void byte(std::uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    // The lowest byte goes first whatever the machine's own byte order: 258 becomes 02 01 and six
    // zero bytes.
    void number(std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // With the length in front, a text may hold any byte, zero bytes included, and an empty one is
    // still four bytes long. "ab" becomes 02 00 00 00 61 62.
    void text(std::string_view value) {
        const auto length = static_cast<std::uint32_t>(value.size());
        for (int i = 0; i < 4; ++i)
            byte(static_cast<std::uint8_t>(length >> (8 * i)));
        bytes.append(value);
    }
    // False for anything but 64 lowercase hexadecimal digits.
    bool hash(std::string_view hex) {
        // Checked first so that the pairs read below stay inside the text. A bad digit found later
        // leaves the earlier bytes appended, so the caller must drop the whole output, as encode
        // does.
        if (hex.size() != 2 * hashBytes)
            return false;
        for (std::size_t i = 0; i < hashBytes; ++i) {
            const int high = hexValue(hex[2 * i]);
            const int low = hexValue(hex[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            // Two digits make one byte: "4f" gives 4 << 4 | 15 = 0x4f.
            byte(static_cast<std::uint8_t>(high << 4 | low));
        }
        return true;
    }
    void content(const std::optional<EntryContent>& value) {
        byte(value ? contentTypeByte(value->type) : noContent);
        if (value)
            text(value->data);
    }
    // The flag byte keeps a time of 0 distinct from no time at all. An absent time takes one byte,
    // a present one nine.
    void optionalTime(const std::optional<SyncTime>& value) {
        byte(value ? 1 : 0);
        if (value)
            number(static_cast<std::uint64_t>(*value));
    }

    std::string bytes;
};

// Reading past the end sets `failed` and yields zeros or empty texts instead of stopping, so
// decode can call straight through and check once. The flag is not reset, and values read after it
// was set mean nothing. It views the caller's bytes, which must outlive it.
class Reader final {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}

    bool failed = false;
    bool atEnd() const { return rest.empty(); }

    std::uint8_t byte() {
        if (rest.empty()) {
            failed = true;
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return value;
    }
    std::uint64_t number() {
        std::uint64_t value = 0;
        // Each byte is widened to 64 bits before the shift, as an int could not hold a shift by up
        // to 56.
        for (int i = 0; i < 8; ++i)
            value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return value;
    }
    SyncTime time() { return static_cast<SyncTime>(number()); }
    std::string text() {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<std::uint32_t>(byte()) << (8 * i);
        // The length is held against what is left before the text is built, so a damaged length
        // such as 0xffffffff asks for no memory.
        if (failed || length > rest.size()) {
            failed = true;
            return {};
        }
        std::string value(rest.substr(0, length));
        rest.remove_prefix(length);
        return value;
    }
    std::string hash() {
        if (rest.size() < hashBytes) {
            failed = true;
            return {};
        }
        static constexpr char digits[] = "0123456789abcdef";
        std::string hex;
        for (std::size_t i = 0; i < hashBytes; ++i) {
            // Without the cast a byte of 0x80 or more could be negative where char is signed, and
            // would index outside `digits`.
            const auto value = static_cast<unsigned char>(rest[i]);
            hex.push_back(digits[value >> 4]);
            hex.push_back(digits[value & 0x0f]);
        }
        rest.remove_prefix(hashBytes);
        return hex;
    }
    std::optional<EntryContent> content() {
        const std::uint8_t typeByte = byte();
        if (typeByte == noContent)
            return std::nullopt;
        // An unknown type marks the record as failed; Text then only fills the field, and decode
        // hands no such record out.
        const auto type = contentTypeOfByte(typeByte);
        if (!type)
            failed = true;
        return EntryContent{type.value_or(ContentType::Text), text()};
    }
    std::optional<SyncTime> optionalTime() {
        if (byte() == 0)
            return std::nullopt;
        return time();
    }

private:
    std::string_view rest;
};

void encodeSummary(Writer& out, const Record& record) {
    out.content(record.content);
    out.text(record.sourceApp);
    out.optionalTime(record.firstCopiedAt);
    out.optionalTime(record.lastCopiedAt);
    out.number(static_cast<std::uint64_t>(record.copyCount));
    // One byte holds three cases: 0 for no pin change, 1 for unpinned, 2 for pinned. The time
    // follows only for 1 and 2.
    out.byte(record.pin ? (record.pin->pinned ? 2 : 1) : 0);
    if (record.pin)
        out.number(static_cast<std::uint64_t>(record.pin->at));
    out.optionalTime(record.deletedAt);
}

// Each field is read in a statement of its own, which fixes the order to that of encodeSummary.
void decodeSummary(Reader& in, Record& record) {
    record.content = in.content();
    record.sourceApp = in.text();
    record.firstCopiedAt = in.optionalTime();
    record.lastCopiedAt = in.optionalTime();
    record.copyCount = static_cast<std::int64_t>(in.number());
    if (const std::uint8_t pin = in.byte(); pin != 0) {
        if (pin > 2)
            in.failed = true;
        record.pin = PinChange{pin == 2, in.time()};
    }
    record.deletedAt = in.optionalTime();
}

} // namespace

std::optional<std::string> encode(const Record& record) {
    Writer out;
    // The enum's own value is stored, so the numbers of RecordKind are part of the format and must
    // not be reassigned.
    out.byte(static_cast<std::uint8_t>(record.kind));
    switch (record.kind) {
    case RecordKind::NewEntry:
    case RecordKind::Recopy:
        if (!out.hash(record.contentHash))
            return std::nullopt;
        out.content(record.content);
        out.text(record.sourceApp);
        out.number(static_cast<std::uint64_t>(record.at));
        out.number(static_cast<std::uint64_t>(record.copyCount));
        break;
    case RecordKind::Pin:
    case RecordKind::Unpin:
        if (!out.hash(record.contentHash))
            return std::nullopt;
        out.content(record.content);
        out.number(static_cast<std::uint64_t>(record.at));
        break;
    case RecordKind::Delete:
        if (!out.hash(record.contentHash))
            return std::nullopt;
        out.number(static_cast<std::uint64_t>(record.at));
        break;
    case RecordKind::ClearAll:
        out.number(static_cast<std::uint64_t>(record.at));
        out.byte(record.keepPinned ? 1 : 0);
        break;
    case RecordKind::Summary:
        if (!out.hash(record.contentHash))
            return std::nullopt;
        encodeSummary(out, record);
        break;
    case RecordKind::Snapshot:
        out.number(record.replacesBelow);
        break;
    case RecordKind::DeviceName:
        out.text(record.deviceName);
        out.number(static_cast<std::uint64_t>(record.at));
        break;
    case RecordKind::SegmentEnd:
        break;
    }
    // `bytes` is a member of a local, which a plain return would copy; the move avoids that.
    return std::move(out.bytes);
}

std::optional<RecordKind> knownKind(std::string_view bytes) {
    if (bytes.empty())
        return std::nullopt;
    const auto kind = static_cast<std::uint8_t>(bytes.front());
    // The test takes the kinds to be numbered from NewEntry up to DeviceName, so a kind numbered
    // beyond DeviceName needs this bound moved. Only the first byte is looked at; the rest may
    // still fail in decode.
    if (kind < static_cast<std::uint8_t>(RecordKind::NewEntry) ||
        kind > static_cast<std::uint8_t>(RecordKind::DeviceName))
        return std::nullopt;
    return static_cast<RecordKind>(kind);
}

std::optional<Record> decode(std::string_view bytes) {
    Reader in(bytes);
    Record record;
    // Empty input reads as kind 0 with `failed` set, so it is refused by the default case or by
    // the check at the end.
    record.kind = static_cast<RecordKind>(in.byte());
    switch (record.kind) {
    case RecordKind::NewEntry:
    case RecordKind::Recopy:
        record.contentHash = in.hash();
        record.content = in.content();
        record.sourceApp = in.text();
        record.at = in.time();
        record.copyCount = static_cast<std::int64_t>(in.number());
        break;
    case RecordKind::Pin:
    case RecordKind::Unpin:
        record.contentHash = in.hash();
        record.content = in.content();
        record.at = in.time();
        break;
    case RecordKind::Delete:
        record.contentHash = in.hash();
        record.at = in.time();
        break;
    case RecordKind::ClearAll:
        record.at = in.time();
        record.keepPinned = in.byte() != 0;
        break;
    case RecordKind::Summary:
        record.contentHash = in.hash();
        decodeSummary(in, record);
        break;
    case RecordKind::Snapshot:
        record.replacesBelow = in.number();
        break;
    case RecordKind::DeviceName:
        record.deviceName = in.text();
        record.at = in.time();
        break;
    case RecordKind::SegmentEnd:
        break;
    default:
        return std::nullopt;
    }
    // Leftover bytes refuse the record as well as missing ones, so a field added to a kind makes
    // its records unreadable to a decoder that lacks it.
    if (in.failed || !in.atEnd())
        return std::nullopt;
    return record;
}

} // namespace snipwell::RecordCodec
