#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int MAX_FIELDS = 16;
inline constexpr int MAX_FIELD_LEN = 254;
inline constexpr int MAX_RECORD_SPAN = 255;  // the field lengths plus their number

// Kinds of file the terminal keeps: data files, and program files with fixed record lengths.
enum FileKind : int { DATA_FILE = 0, PD3_FILE = 1, EX3_FILE = 2, FN3_FILE = 3 };

struct RecordLayout {
    int kind = DATA_FILE;
    std::vector<int> fields;  // data files only
    int record_len = 0;
};

// The kind named by an extension with its dot (".PD3"), in any letter case.
int kind_of_extension(std::string_view extension);

// nullptr when the lengths make a valid data-file layout, else what is wrong with them.
const char* check_fields(const std::vector<int>& fields);
RecordLayout data_layout(const std::vector<int>& fields);
RecordLayout program_layout(int kind);

// A list of field lengths separated by blanks, tabs or commas, ended by its end or a '*'.
// False when an item is not a number from 1 to MAX_FIELD_LEN.
bool parse_field_list(std::string_view text, std::vector<int>& fields);

// "10,5,20"
std::string describe_fields(const std::vector<int>& fields);
