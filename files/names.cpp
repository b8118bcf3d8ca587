#include "names.h"

#include "files_context.h"
#include "text_case.h"

// One class byte for each character from the blank (0x20) to the tilde (0x7E).
// clang-format off
const std::uint8_t fname_chars[95] = {
    // blank !  "  #  $  %  &  '  (  )  *  +  ,  -  .  /
    1,      3, 0, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 1, 0, 0,
    // 0-9                          :  ;  <  =  >  ?
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3,   0, 0, 0, 0, 0, 0,
    // @  A-O
    3,    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    // P-Z                             [  \  ]  ^  _
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,   0, 0, 0, 3, 3,
    // `  a-o
    3,    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    // p-z                             {  |  }  ~
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,   0, 3, 0, 3,
};
// clang-format on

const char* const ext_table[4] = {".PD3", ".EX3", ".FN3", ""};

namespace {

constexpr std::size_t MAX_PART_LENGTH = 255;
constexpr std::size_t MAX_FNAME_LENGTH = 8;
constexpr std::size_t MAX_EXT_LENGTH = 4;  // the dot and three characters
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char LAST_PRINTABLE = 0x7E;

std::uint8_t class_of(unsigned char c) {
    // The table has no entry outside 0x20..0x7E; such characters get class 0, which permits
    // nothing.
    if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) {
        return 0;
    }
    return fname_chars[c - FIRST_PRINTABLE];
}

void capitalise_if_lower(char& c) {
    if (class_of(static_cast<unsigned char>(c)) & NAME_LOWER) {
        c = static_cast<char>(c - 0x20);
    }
}

// The characters after the first of a base name, or after the dot of an extension: blanks may
// only pad the end, everything else must be allowed in a name.
bool check_tail(std::string& text, std::size_t from) {
    bool blank_seen = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) {
            return false;
        }
        if (c == ' ') {
            blank_seen = true;
            continue;
        }
        // A blank skips this test, so "AB  " passes, while "A B" fails at the B because a blank
        // came before it.
        if (blank_seen || !(class_of(c) & NAME_ALLOWED)) {
            return false;
        }
        capitalise_if_lower(text[i]);
    }
    return true;
}

std::string cut(std::string_view text) {
    return std::string(text.substr(0, MAX_PART_LENGTH));
}

// The position from 1 of ext in ext_table, or 0.
template <typename Equal>
std::uint16_t kind_in_table(std::string_view ext, Equal equal) {
    // The end mark stops the loop before it is compared, so an empty extension matches nothing and
    // gives KIND_DATA; ".EX3" at index 1 gives 2.
    for (std::uint16_t i = 0; ext_table[i][0] != '\0'; ++i) {
        if (equal(ext, ext_table[i])) {
            return static_cast<std::uint16_t>(i + 1);
        }
    }
    return KIND_DATA;
}

}  // namespace

std::uint16_t kind_of_ext(const std::string& ext) {
    return kind_in_table(ext, [](std::string_view a, std::string_view b) { return a == b; });
}

TransferPaths split_path(const std::string& path) {
    std::string_view rest = path;
    TransferPaths parts;
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = std::string(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    // The last separator of either kind stays with the folder: "C:\DATA\STOCK.DAT" gives "C:",
    // "\DATA\", "STOCK" and ".DAT".
    const std::size_t separator = rest.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        parts.dir = cut(rest.substr(0, separator + 1));
        rest.remove_prefix(separator + 1);
    }
    // The folder is gone from rest by now, so a dot in a folder name does not count. The last dot
    // decides: "A.B.C" gives "A.B" and ".C".
    const std::size_t dot = rest.rfind('.');
    if (dot != std::string_view::npos) {
        parts.ext = cut(rest.substr(dot));
        rest = rest.substr(0, dot);
    }
    parts.fname = cut(rest);
    return parts;
}

ResultCode chk_fname(std::string& fname, std::string& ext) {
    if (fname.size() > MAX_FNAME_LENGTH || ext.size() > MAX_EXT_LENGTH) {
        return Er_FILENAME;
    }
    if (fname.empty()) {
        return Er_FILENAME;
    }
    const auto first = static_cast<unsigned char>(fname[0]);
    // A hyphen has NAME_ALLOWED without NAME_FIRST: it may stand later in the name but not here.
    if (first == ' ' || !(class_of(first) & NAME_FIRST)) {
        return Er_FILENAME;
    }
    capitalise_if_lower(fname[0]);
    if (!check_tail(fname, 1)) {
        return Er_FILENAME;
    }
    // A name without an extension is valid, and so is one with a lone dot, where check_tail has
    // nothing to look at.
    if (ext.empty()) {
        return Er_NOERROR;
    }
    if (ext[0] != '.' || !check_tail(ext, 1)) {
        return Er_FILENAME;
    }
    return Er_NOERROR;
}

ResultCode split_fname(FilesContext& ctx, const std::string& path) {
    TransferFiles& transfer = ctx.transfer;
    transfer.paths = split_path(path);
    transfer.given_path = path;
    transfer.has_fname = transfer.paths.fname.empty() ? 0 : 1;
    if (!transfer.has_fname) {
        return Er_NOERROR;
    }
    if (const ResultCode result = chk_fname(transfer.paths.fname, transfer.paths.ext)) {
        return result;
    }
    if (const std::uint16_t kind = kind_in_table(transfer.paths.ext, equal_ignoring_case)) {
        transfer.file_kind = kind;
    }
    return Er_NOERROR;
}
