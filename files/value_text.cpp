#include "value_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at the text's start, or 0 when none begins there.
std::size_t sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    // The second byte's range rules out the overlong forms, the surrogates and what lies above
    // U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < 2 || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!continues(i)) {
            return 0;
        }
    }
    return length;
}

std::string byte_at(std::string_view bytes, std::size_t offset) {
    char text[48];
    std::snprintf(text, sizeof text, "byte %zu (0x%02X)", offset + 1,
                  static_cast<unsigned>(static_cast<std::uint8_t>(bytes[offset])));
    return text;
}

}  // namespace

bool is_utf8(std::string_view bytes, std::size_t* bad_at) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequence_length(bytes.substr(at));
        if (length == 0) {
            if (bad_at != nullptr) {
                *bad_at = at;
            }
            return false;
        }
        at += length;
    }
    return true;
}

ResultCode value_text(std::string_view bytes, const CodePage* code_page, std::string& text,
                      std::string& why) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        why = byte_at(bytes, nul) + " is NUL, which no text holds, with --encoding or without";
        return Er_PARAM;
    }
    if (code_page != nullptr) {
        if (!code_page->to_utf8(bytes, text)) {
            why = "bytes that " + code_page->name() + " has no characters for";
            return Er_PARAM;
        }
        return Er_NOERROR;
    }
    std::size_t bad_at = 0;
    if (!is_utf8(bytes, &bad_at)) {
        why = byte_at(bytes, bad_at) +
              " is no UTF-8: name the terminals' code page with --encoding (such as CP437)";
        return Er_PARAM;
    }
    text.assign(bytes);
    return Er_NOERROR;
}

std::string refused_value(std::size_t record, int field, const std::string& why) {
    return "record " + std::to_string(record) + ", field " + std::to_string(field) + ": " + why;
}
