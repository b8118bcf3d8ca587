/*
 * Loads one file from disk into a SendFile: name, layout and records of equal length.
 * load_send_file settles the layout first, because the splitting needs the record length, then
 * reads all the bytes and cuts them up with text_records or binary_records. Both pass each record
 * through fitted, which gives it the exact length. Problems travel up as a message, and an empty
 * string means success. On failure the SendFile may be partly filled, so callers have to look at
 * the result before using it.
 */
#include "terminal/send_file.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "protocol/frames.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t DATA_FILL = ' ';
constexpr std::uint8_t PROGRAM_FILL = '0';

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The rest of `line` after `keyword` when the line, its leading blanks skipped, begins with it
// in any letter case.
bool starts_with_keyword(const std::string& line, const char* keyword, std::string& rest) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return false;
    }
    const std::string word = keyword;
    // The keyword must be given in upper case, since only the line is converted. This is a prefix
    // test: "FIELDS 10" also begins with "FIELD". A line shorter than the keyword yields a shorter
    // substr and simply does not match.
    if (upper(line.substr(first, word.size())) != word) {
        return false;
    }
    rest = line.substr(first + word.size());
    return true;
}

bool read_bytes(const fs::path& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The field lengths that a field definition file gives the data file `own_name`: its first
// FIELD or FIELDS line that comes before any FILE line or inside the section of a FILE line
// naming `own_name`. False when there is none or it is bad.
bool fields_from_definition(const std::string& definition, const std::string& own_name,
                            std::vector<int>& fields) {
    std::istringstream lines(definition);
    std::string line;
    bool applies = true;  // field lines before any FILE line are the file's own
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string rest;
        // FIELDS is tried before FIELD: the other way round, "FIELDS 10,5" would leave "S 10,5" as
        // the rest, which is no list of numbers.
        if (starts_with_keyword(line, "FIELDS", rest) || starts_with_keyword(line, "FIELD", rest)) {
            if (applies) {
                // The first line that applies decides, even when its list is bad; later field
                // lines are not tried.
                return parse_field_list(rest, fields) && !fields.empty();
            }
        } else if (starts_with_keyword(line, "FILE", rest)) {
            std::istringstream words(rest);
            std::string named;
            words >> named;
            // A new FILE line switches the section on or off, so field lines under another file's
            // name are passed over. The name is compared with its extension, in any letter case.
            applies = upper(named) == upper(own_name);
        }
    }
    return false;
}

// A given fields_text wins, and the definition file is then not opened. Lengths from either source
// go through check_fields before the layout is built, which also catches a fields_text of blanks
// alone: it parses well but yields no fields.
std::string field_layout(const fs::path& path, const std::string& fields_text,
                         RecordLayout& layout) {
    std::vector<int> fields;
    if (!fields_text.empty()) {
        if (!parse_field_list(fields_text, fields)) {
            return "bad field lengths: " + fields_text;
        }
    } else {
        Bytes definition;
        fs::path beside = fs::path(path).replace_extension(".FLD");
        if (!fs::exists(beside)) {
            // Where file names are case-sensitive, ".FLD" and ".fld" are different files, so the
            // second is tried when the first is missing.
            beside.replace_extension(".fld");
        }
        if (!read_bytes(beside, definition)) {
            return "no field lengths: give --fields or put a .FLD file beside it";
        }
        const std::string text(definition.begin(), definition.end());
        if (!fields_from_definition(text, path.filename().string(), fields)) {
            return beside.string() + " gives no field lengths for " + path.filename().string();
        }
    }
    if (const char* wrong = check_fields(fields)) {
        return std::string("field lengths: ") + wrong;
    }
    layout = data_layout(fields);
    return "";
}

// resize does both jobs: with a record length of 5, "ABCDEFG" becomes "ABCDE" and "AB" gets three
// fill bytes.
Bytes fitted(Bytes record, const RecordLayout& layout) {
    record.resize(static_cast<std::size_t>(layout.record_len),
                  layout.kind == DATA_FILE ? DATA_FILL : PROGRAM_FILL);
    return record;
}

// An LF closes a record, so an empty line in the middle becomes a record of fill alone, while a
// final LF adds no extra record. A last line without LF still counts.
void text_records(const Bytes& data, const RecordLayout& layout, std::vector<Bytes>& records) {
    Bytes line;
    for (std::uint8_t byte : data) {
        if (byte != '\n') {
            line.push_back(byte);
            continue;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        records.push_back(fitted(std::move(line), layout));
        line.clear();
    }
    if (!line.empty()) {
        records.push_back(fitted(std::move(line), layout));
    }
}

// The separator is looked for at fixed distances, so CR or LF inside a record is plain data. With
// a record length of 35, 72 bytes give two records: 0 to 34, CR LF at 35 and 36, then 37 to 71.
// The last record may lack its CR LF and may be short, in which case it is filled up. The record
// length must be above 0, or the loop would not advance.
std::string binary_records(const Bytes& data, const RecordLayout& layout,
                           std::vector<Bytes>& records) {
    const auto length = static_cast<std::size_t>(layout.record_len);
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t take = std::min(length, data.size() - at);
        const auto from = data.begin() + static_cast<std::ptrdiff_t>(at);
        records.push_back(fitted(Bytes(from, from + static_cast<std::ptrdiff_t>(take)), layout));
        at += take;
        if (at == data.size()) {
            break;
        }
        if (data.size() - at < 2 || data[at] != '\r' || data[at + 1] != '\n') {
            return "record " + std::to_string(records.size()) + " is not followed by CR LF";
        }
        at += 2;
    }
    return "";
}

}  // namespace

std::string load_send_file(const std::string& path, const std::string& fields_text, bool binary,
                           SendFile& file) {
    const fs::path source(path);
    file.name = source.filename().string();
    const int kind = kind_of_extension(source.extension().string());
    if (kind != DATA_FILE) {
        file.layout = program_layout(kind);
    } else if (std::string wrong = field_layout(source, fields_text, file.layout); !wrong.empty()) {
        return wrong;
    }
    Bytes data;
    if (!read_bytes(source, data)) {
        return "cannot read " + path;
    }
    file.records.clear();
    if (binary) {
        if (std::string wrong = binary_records(data, file.layout, file.records); !wrong.empty()) {
            return wrong;
        }
    } else {
        text_records(data, file.layout, file.records);
    }
    // Checked after splitting, when the count is known; record numbers run from 1 up to this
    // count.
    if (file.records.size() > static_cast<std::size_t>(MAX_NUMBER)) {
        return "more than " + std::to_string(MAX_NUMBER) + " records";
    }
    return "";
}
