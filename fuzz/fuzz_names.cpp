// The name rules on arbitrary bytes: the path split with its name check, the name check alone,
// and the reader of a heading's name field. Whatever they accept must be an 8.3 name in
// capitals, and they must accept every such name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "files/files_context.h"
#include "files/names.h"
#include "files/transfer_files.h"
#include "protocol/frames.h"
#include "protocol/heading_check.h"
#include "short_name.h"

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    // Folding both sides lets letter case differ and nothing else, so a changed, added or lost
    // character still fails.
    return ascii_capitals(a) == ascii_capitals(b);
}

void check_split(const std::string& path) {
    FilesContext ctx;
    const TransferFiles& transfer = ctx.transfer;
    const TransferPaths plain = split_path(path);
    const ResultCode result = split_fname(ctx, path);
    const TransferPaths& paths = transfer.paths;

    FUZZ_CHECK(paths.drive == plain.drive && paths.dir == plain.dir);
    FUZZ_CHECK(equal_ignoring_case(paths.fname, plain.fname));
    FUZZ_CHECK(equal_ignoring_case(paths.ext, plain.ext));
    FUZZ_CHECK(paths.joined().size() <= path.size());
    FUZZ_CHECK(transfer.has_fname == (plain.fname.empty() ? 0 : 1));
    if (plain.fname.empty()) {
        FUZZ_CHECK(result == Er_NOERROR && transfer.file_kind == KIND_DATA);
        return;
    }
    const bool short_name =
        is_checked_short_name(ascii_capitals(plain.fname), ascii_capitals(plain.ext));
    FUZZ_CHECK((result == Er_NOERROR) == short_name);
    if (result != Er_NOERROR) {
        FUZZ_CHECK(result == Er_FILENAME && transfer.file_kind == KIND_DATA);
        return;
    }
    FUZZ_CHECK(is_checked_short_name(paths.fname, paths.ext));
    FUZZ_CHECK(transfer.file_kind == kind_by_ext(paths.ext));

    // A checked name passes again unchanged.
    std::string fname = paths.fname;
    std::string ext = paths.ext;
    FUZZ_CHECK(chk_fname(fname, ext) == Er_NOERROR && fname == paths.fname && ext == paths.ext);
}

void check_name_pair(std::string fname, std::string ext) {
    const std::string given_fname = fname;
    const std::string given_ext = ext;
    const ResultCode result = chk_fname(fname, ext);
    FUZZ_CHECK(result == Er_NOERROR || result == Er_FILENAME);
    // This holds for refused names too: a refusal may leave the letters' case changed, but no
    // other difference.
    FUZZ_CHECK(equal_ignoring_case(fname, given_fname) && equal_ignoring_case(ext, given_ext));
    FUZZ_CHECK((result == Er_NOERROR) ==
               is_checked_short_name(ascii_capitals(given_fname), ascii_capitals(given_ext)));
    if (result == Er_NOERROR) {
        FUZZ_CHECK(fname == ascii_capitals(given_fname) && ext == ascii_capitals(given_ext));
    }
}

void check_name_field(const std::vector<std::uint8_t>& field) {
    // Exactly the field on the heap, so that a read beyond it shows.
    std::vector<std::uint8_t> source(field);
    std::string base;
    std::string ext;
    const ResultCode result = get_hd_name(source.data(), base, ext);
    FUZZ_CHECK(result == Er_NOERROR || result == Er_HEADING);

    std::string expected_base;
    std::string expected_ext;
    const bool name_field =
        read_name_field(std::string(field.begin(), field.end()), expected_base, expected_ext);
    FUZZ_CHECK((result == Er_NOERROR) == name_field);
    if (result != Er_NOERROR) {
        return;
    }
    // The comparison must come before chk_fname, which may rewrite base and ext; the last check
    // then judges what it left.
    FUZZ_CHECK(base == expected_base && ext == expected_ext);
    FUZZ_CHECK(chk_fname(base, ext) == Er_NOERROR);
    FUZZ_CHECK(is_checked_short_name(base, ext));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(data, data + size);
    check_split(bytes);
    // The cut ignores any dot: the 7 bytes "ABC.TXT" give "ABC" and ".TXT", while the 12 bytes
    // "ABCDEFGH.TXT" give "ABCDEF" and "GH.TXT".
    check_name_pair(bytes.substr(0, size / 2), bytes.substr(size / 2));
    std::vector<std::uint8_t> field(data, data + std::min<std::size_t>(size, NAME_FIELD_LEN));
    // get_hd_name receives a pointer without a length, so a short or empty input is filled up with
    // spaces to the full field.
    field.resize(NAME_FIELD_LEN, ' ');
    check_name_field(field);
    return 0;
}
