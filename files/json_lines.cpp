/*
 * Appends records to a caller's string as JSON, escaping names and values alike so that a line
 * feed in the data cannot split a record.
 */
#include "json_lines.h"

#include <cstdio>

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void append_json_line(std::string& out, const std::vector<std::string>& names,
                      const std::vector<std::string_view>& values) {
    out += '{';
    // Runs over values, so names must hold at least as many entries. No values give an empty
    // object.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        append_json_string(out, names[i]);
        out += ':';
        append_json_string(out, values[i]);
    }
    out += "}\n";
}
