/*
 * Turns a table into one CSV or JSON Lines text. table_text() settles the field names, then passes
 * each record through record_values(), which trims and converts its fields, and appends the result
 * as a row. One RecordValues serves all records, so its views hold only until the next one is
 * read.
 */
#include "table_export.h"

#include <string_view>

#include "csv.h"
#include "json_lines.h"

namespace {

// values points into converted or into the table itself, so neither may change while a row is
// being written.
struct RecordValues {
    std::vector<std::string> converted;  // the values in UTF-8, when a code page is given
    std::vector<std::string_view> values;
};

ResultCode record_values(const DataTable& table, std::size_t record, const ExportOptions& options,
                         const CodePage* code_page, RecordValues& out, std::string& cause) {
    const int count = table.layout.field_count;
    out.values.clear();
    // Sized before any view is taken: growing the vector later could move the strings and leave
    // earlier views dangling.
    out.converted.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string_view value = table.field(record, i);
        // Trimming comes before conversion, so it works on the bytes as the table stores them.
        if (options.trim) {
            value = without_trailing_blanks(value);
        }
        if (code_page != nullptr) {
            std::string& text = out.converted[static_cast<std::size_t>(i)];
            if (!code_page->to_utf8(value, text)) {
                cause = "record " + std::to_string(record + 1) + ", field " +
                        std::to_string(i + 1) + ": bytes that " + code_page->name() +
                        " has no characters for";
                return Er_PARAM;
            }
            value = text;
        }
        out.values.push_back(value);
    }
    return Er_NOERROR;
}

}  // namespace

ResultCode table_text(const DataTable& table, const ExportOptions& options,
                      const CodePage* code_page, std::string& text, std::string& cause) {
    std::vector<std::string> names;
    if (const ResultCode result =
            field_names(options.names, table.layout.field_count, names, cause)) {
        return result;
    }

    text.clear();
    if (options.format == ExportFormat::csv && options.header) {
        append_csv_row(text, std::vector<std::string_view>(names.begin(), names.end()));
    }
    RecordValues record;
    for (std::size_t i = 0; i < table.records.size(); ++i) {
        if (const ResultCode result = record_values(table, i, options, code_page, record, cause)) {
            // Rows already appended are dropped, so a failure never leaves half a table.
            text.clear();
            return result;
        }
        if (options.format == ExportFormat::csv) {
            append_csv_row(text, record.values);
        } else {
            append_json_line(text, names, record.values);
        }
    }
    return Er_NOERROR;
}
