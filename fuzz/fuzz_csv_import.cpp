// The CSV reader of import on arbitrary text, with arbitrary field lengths, a heading or none, in
// text or binary mode, with the terminals' code page or the bytes as they are. Whatever it takes
// is records of the record length that the file's mode keeps; whatever it refuses tells the line
// where; and what it takes, exported again, is taken back as the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "files/code_page.h"
#include "files/table_export.h"
#include "files/table_import.h"
#include "input_reader.h"

namespace {

constexpr std::uint8_t HEADER = 0x01;
constexpr std::uint8_t BINARY = 0x02;
constexpr std::uint8_t CODE_PAGE = 0x04;

// A count byte and a byte per length; fields are dropped from the end until the record fits.
FieldLayout layout_of(InputReader& input) {
    FieldLayout layout;
    layout.field_count = static_cast<std::uint16_t>(input.byte() % MAX_FIELDS + 1);
    int total = 0;
    for (int i = 0; i < layout.field_count; ++i) {
        layout.field_len[i] = static_cast<std::uint16_t>(input.byte() % MAX_FIELD_LEN + 1);
        total += layout.field_len[i];
    }
    while (total + layout.field_count > MAX_RECORD_SPAN) {
        total -= layout.field_len[--layout.field_count];
    }
    layout.field_total = static_cast<std::uint16_t>(total);
    layout.record_len = layout.field_total;
    return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input(data, size);
    const std::uint8_t options = input.byte();
    const FieldLayout layout = layout_of(input);
    const std::string csv = input.rest();
    const bool binary = (options & BINARY) != 0;
    static const CodePage cp437("CP437");
    const CodePage* code_page = (options & CODE_PAGE) != 0 ? &cp437 : nullptr;
    const ImportOptions how{{}, (options & HEADER) != 0};

    std::vector<std::string> records;
    std::string cause;
    const ResultCode result = records_of_csv(csv, layout, binary, how, code_page, records, cause);
    if (result != Er_NOERROR) {
        FUZZ_CHECK(result == Er_FIELDNUM || result == Er_RECLEN || result == Er_PARAM ||
                   result == Er_RECORDS);
        FUZZ_CHECK(cause.starts_with("line "));
        return 0;
    }
    FUZZ_CHECK(records.size() <= 32767);
    for (const std::string& record : records) {
        FUZZ_CHECK(record.size() == layout.record_len);
        FUZZ_CHECK(binary || record.find_first_of("\n\x1A") == std::string::npos);
    }

    DataTable table{layout, records};
    std::string text;
    FUZZ_CHECK(table_text(table, {ExportFormat::csv, {}, false, how.header}, code_page, text,
                          cause) == Er_NOERROR);
    std::vector<std::string> again;
    FUZZ_CHECK(records_of_csv(text, layout, binary, how, code_page, again, cause) == Er_NOERROR);
    FUZZ_CHECK(again == records);
    return 0;
}
