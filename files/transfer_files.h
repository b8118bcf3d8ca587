#pragma once

#include <cstdint>
#include <string>

// The four parts of a path; joined again by plain concatenation (dir ends in its separator,
// ext begins with its dot).
struct TransferPaths {
    std::string drive;  // "C:" or empty
    std::string dir;    // with its trailing separator, or empty
    std::string fname;  // base name without extension
    std::string ext;    // with its leading dot, or empty
    std::string joined() const { return drive + dir + fname + ext; }
};

enum FileKind : std::uint16_t {
    KIND_DATA = 0,
    KIND_PD3 = 1,
    KIND_EX3 = 2,
    KIND_FN3 = 3,
};

// The extension of the field definition file beside a data file.
inline constexpr const char* FLD_EXT = ".FLD";

inline constexpr int MAX_FIELDS = 16;
inline constexpr int MAX_FIELD_LEN = 254;
// A data file's field lengths and their number add up to at most this.
inline constexpr int MAX_RECORD_SPAN = 255;

// The fixed record length of a program file's kind (1 to 3).
inline constexpr std::uint16_t program_record_len(std::uint16_t kind) {
    return kind == KIND_PD3 ? 128 : 130;
}

struct FieldLayout {
    std::uint16_t field_count = 0;
    std::uint16_t field_len[MAX_FIELDS] = {};
    std::uint16_t field_total = 0;
    std::uint16_t record_len = 0;
};

// The file of a transfer: its name, kind and record layout.
struct TransferFiles {
    TransferPaths paths;
    // The path as the user named it. The parts above are capitalised by the name rules for the
    // line, but a case-sensitive file system must open the file by the name it really has.
    std::string given_path;
    std::uint8_t has_fname = 0;
    std::uint16_t file_kind = KIND_DATA;
    FieldLayout layout;
};
