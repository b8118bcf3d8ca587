#include "table_export.h"

#include <string_view>

#include "csv.h"
#include "json_lines.h"
#include "value_text.h"

namespace {

struct RecordValues {
    std::vector<std::string> converted;  // each value as it is written
    std::vector<std::string_view> values;
};

// A value as CSV takes it: the code page's text when one is given, else the bytes as stored.
ResultCode csv_value(std::string_view bytes, const CodePage* code_page, std::string& text,
                     std::string& why) {
    if (code_page == nullptr) {
        text.assign(bytes);
    } else if (!code_page->to_utf8(bytes, text)) {
        why = "bytes that " + code_page->name() + " has no characters for";
        return Er_PARAM;
    }
    return Er_NOERROR;
}

ResultCode record_values(const DataTable& table, std::size_t record, const ExportOptions& options,
                         const CodePage* code_page, RecordValues& out, std::string& cause) {
    const int count = table.layout.field_count;
    out.values.clear();
    out.converted.resize(static_cast<std::size_t>(count));
    // JSON is text: its values keep to the rule of every value that leaves as text.
    const auto convert = options.format == ExportFormat::json_lines ? value_text : csv_value;
    for (int i = 0; i < count; ++i) {
        std::string_view value = table.field(record, i);
        if (options.trim) {
            value = without_trailing_blanks(value);
        }
        std::string& text = out.converted[static_cast<std::size_t>(i)];
        std::string why;
        if (const ResultCode result = convert(value, code_page, text, why)) {
            cause = refused_value(record + 1, i + 1, why);
            return result;
        }
        out.values.push_back(text);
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
