// The ".FLD" reader on an arbitrary description beside a data file, and the Field Length
// dialog's reader on arbitrary text. Lengths taken are always 1 to 254 and at most 16; the
// reading stops at the first field line that applies, so whatever follows it changes nothing;
// lengths read back from the form a receive writes are the lengths written; the dialog's reader
// agrees with a second reader that splits the text at its separators.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "files/files_context.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "input_reader.h"
#include "tests/support/temp_dir.h"

namespace {

using Lengths = std::vector<std::uint16_t>;

struct DataFile {
    const char* name;
    const char* description;
};
constexpr DataFile data_files[] = {{"DATA.TXT", "DATA.FLD"}, {"ITEMS", "ITEMS.FLD"}};

// One directory for the whole fuzzing run, with the data files in it: only the description
// beside them changes from input to input.
struct DataDirectory {
    DataDirectory() {
        for (const DataFile& file : data_files) {
            dir.write(file.name, "a record\r\n");
        }
    }
    TempDir dir;
};

const TempDir& directory() {
    static const DataDirectory data;
    return data.dir;
}

Lengths lengths_taken(const FieldLayout& layout) {
    return Lengths(layout.field_len, layout.field_len + layout.field_count);
}

// Each reading is a send's, with a context of its own.
ResultCode read_description(const DataFile& file, const std::string& bytes, Lengths& lengths) {
    directory().write(file.description, bytes);
    FilesContext ctx;
    FUZZ_CHECK(split_fname(ctx, directory() / file.name) == Er_NOERROR);
    const ResultCode result = read_fld(ctx);
    FUZZ_CHECK(result == Er_NOERROR || result == Er_NOFIELDLEN);
    FUZZ_CHECK(ctx.transfer.layout.field_count <= MAX_FIELDS);
    lengths = lengths_taken(ctx.transfer.layout);
    for (std::uint16_t length : lengths) {
        FUZZ_CHECK(length >= 1 && length <= MAX_FIELD_LEN);
    }
    return result;
}

// The description a receive writes for these lengths.
std::string written_form(const DataFile& file, const Lengths& lengths) {
    std::string text = "* created by a receive\r\n* notice\r\nfile\t";
    text += file.name;
    text += "\r\nrecords\t2\r\n";
    text += lengths.size() == 1 ? "field\t" : "fields\t";
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        text += (i > 0 ? " " : "") + std::to_string(lengths[i]);
    }
    return text + "\r\n";
}

void check_description(const DataFile& file, const std::string& bytes) {
    Lengths lengths;
    const ResultCode result = read_description(file, bytes, lengths);
    if (result != Er_NOERROR) {
        return;
    }
    Lengths again;
    FUZZ_CHECK(read_description(file, bytes + "\r\nFIELDS 1 2 3\r\n*\r\nFILE X\r\n", again) ==
               Er_NOERROR);
    FUZZ_CHECK(again == lengths);
    if (!lengths.empty()) {
        FUZZ_CHECK(read_description(file, written_form(file, lengths), again) == Er_NOERROR);
        FUZZ_CHECK(again == lengths);
    }
}

// The dialog's text cut at every ',' and ';': each piece a number 1 to 254 and nothing else, 16
// pieces at most. The code of the first piece that breaks a rule, in the order the rules are
// applied to a piece: a digit first, the value, the count, then nothing after the digits.
ResultCode dialog_reading(const std::string& text, Lengths& lengths) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(",;", start);
        const std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        const std::size_t digits = piece.find_first_not_of("0123456789");
        const std::string number = piece.substr(0, digits);
        if (number.empty()) {
            return Er_OPTION;
        }
        const std::size_t significant = number.find_first_not_of('0');
        const std::string value_digits =
            significant == std::string::npos ? "0" : number.substr(significant);
        if (value_digits.size() > 3 || std::stoi(value_digits) > MAX_FIELD_LEN ||
            std::stoi(value_digits) == 0) {
            return Er_FIELDLEN;
        }
        if (lengths.size() == MAX_FIELDS) {
            return Er_FIELDNUM;
        }
        lengths.push_back(static_cast<std::uint16_t>(std::stoi(value_digits)));
        if (digits != std::string::npos) {
            return Er_OPTION;
        }
        if (end == std::string::npos) {
            return Er_NOERROR;
        }
        start = end + 1;
    }
}

void check_dialog_text(const std::string& given) {
    // The dialog hands over a zero-terminated text.
    const std::string text = given.substr(0, given.find('\0'));
    FilesContext ctx;
    const ResultCode result = parse_length_list(ctx, text.c_str());
    Lengths expected;
    FUZZ_CHECK(result == dialog_reading(text, expected));
    FUZZ_CHECK(lengths_taken(ctx.transfer.layout) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const DataFile& file = data_files[input.byte() % std::size(data_files)];
    check_dialog_text(input.text(input.byte()));
    check_description(file, input.rest());
    return 0;
}
