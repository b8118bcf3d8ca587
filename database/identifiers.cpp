#include "identifiers.h"

#include <algorithm>

#include "files/value_text.h"

std::string lower_case(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool check_name(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "an empty name";
        return false;
    }
    if (name.size() > MAX_NAME_BYTES) {
        why = "\"" + std::string(name) + "\" is longer than " + std::to_string(MAX_NAME_BYTES) +
              " bytes";
        return false;
    }
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control || !is_utf8(name)) {
        why = "a name holds a control character or bytes that are no UTF-8";
        return false;
    }
    return true;
}

std::string quote_identifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string table_of_file(std::string_view base_name) {
    return lower_case(base_name);
}

bool column_names(const std::vector<std::string>& names, std::vector<std::string>& columns,
                  std::string& why) {
    columns.clear();
    for (const std::string& name : names) {
        const std::string column = lower_case(name);
        if (!check_name(column, why)) {
            return false;
        }
        if (column == TRANSFER_COLUMN || column == RECORD_COLUMN) {
            why = "\"" + column + "\" is a column that every table of records has already";
            return false;
        }
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            why = "\"" + column + "\" is named twice (names are taken in lower case)";
            return false;
        }
        columns.push_back(column);
    }
    return true;
}

std::vector<std::string> default_columns(int count) {
    std::vector<std::string> columns;
    for (int i = 1; i <= count; ++i) {
        columns.push_back("field" + std::to_string(i));
    }
    return columns;
}

bool check_table_name(std::string_view name, std::string& why) {
    if (!check_name(name, why)) {
        return false;
    }
    if (lower_case(name) == TRANSFERS_TABLE) {
        why = std::string("\"") + TRANSFERS_TABLE + "\" is the table of the transfers themselves";
        return false;
    }
    return true;
}

std::string joined_names(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "(none)" : text;
}
