/*
 * Builds the heading and data texts byte by byte and words a heading for people to read. Each
 * builder starts with a buffer of the greatest text length and moves a write pointer through it;
 * finish_text then closes the text and cuts the buffer to what was written. A null pointer from a
 * number or name that does not fit becomes an empty result.
 */
#include "terminal/texts.h"

#include <algorithm>

#include "protocol/frames.h"

namespace {

// Appends the end sequence and, when the BCC is on, the check over everything after the start.
void finish_text(Bytes& text, std::uint8_t* end, const ControlSequence& start,
                 const ControlSequence& last_sequence, const TextFormat& format) {
    end = copy_sequence(end, last_sequence);
    if (format.bcc) {
        // The check leaves out the start sequence but takes in the end sequence: a 1-byte start,
        // 11 bytes of content and a 1-byte end give 12 covered bytes.
        const std::uint8_t* covered = text.data() + start.length;
        *end = calc_bcc(covered, static_cast<int>(end - covered));
        ++end;
    }
    text.resize(static_cast<std::size_t>(end - text.data()));
}

}  // namespace

Bytes build_heading(const HeadingContent& heading, const TextFormat& format) {
    Bytes text(MAX_TEXT_LEN);
    std::uint8_t* at = copy_sequence(text.data(), sequences.SOH);
    at = copy_padded(at, heading.name.c_str(), NAME_FIELD_LEN);
    at = put_number(at, heading.records, COUNT_FIELD_LEN);
    if (at != nullptr && heading.layout.kind == DATA_FILE) {
        at = put_number(at, static_cast<std::int32_t>(heading.layout.fields.size()),
                        FIELD_COUNT_LEN);
        for (std::size_t i = 0; at != nullptr && i < heading.layout.fields.size(); ++i) {
            at = put_ddigits(at, heading.layout.fields[i]);
        }
    }
    if (at == nullptr) {
        return {};
    }
    // With no records to follow, the heading is itself the last text and ends with ETX.
    finish_text(text, at, sequences.SOH, heading.records > 0 ? sequences.ETB : sequences.ETX,
                format);
    return text;
}

// For a data file the record must hold at least the sum of the field lengths, and the whole text
// must fit the buffer; neither is checked here.
Bytes build_data_text(std::int32_t serial_no, const Bytes& record, const RecordLayout& layout,
                      bool last, const TextFormat& format) {
    Bytes text(MAX_TEXT_LEN);
    std::uint8_t* at = copy_sequence(text.data(), sequences.STX);
    if (format.serial) {
        at = put_number(at, serial_no, SERIAL_NO_LEN);
        if (at == nullptr) {
            return {};
        }
    }
    if (layout.kind == DATA_FILE) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            // Separators go between fields only: lengths 6 and 5 copy bytes 0 to 5, a separator,
            // then bytes 6 to 10.
            if (i > 0) {
                at = copy_sequence(at, sequences.SEP);
            }
            const auto length = static_cast<std::size_t>(layout.fields[i]);
            at = std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(from), length, at);
            from += length;
        }
    } else {
        at = std::copy(record.begin(), record.end(), at);
    }
    finish_text(text, at, sequences.STX, last ? sequences.ETX : sequences.ETB, format);
    return text;
}

void spoil_bcc(Bytes& text) {
    // Flipping all bits cannot give the same value again. The text must end in a BCC, or this
    // damages the end sequence instead.
    text.back() ^= 0xFF;
}

std::string describe_heading(const HeadingContent& heading) {
    std::string text = heading.name + " records=" + std::to_string(heading.records);
    if (heading.layout.kind == DATA_FILE) {
        return text + " fields=" + describe_fields(heading.layout.fields);
    }
    return text + " record=" + std::to_string(heading.layout.record_len);
}
