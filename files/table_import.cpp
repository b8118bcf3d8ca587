#include "table_import.h"

#include "csv.h"
#include "files_context.h"
#include "received_description.h"
#include "received_file.h"
#include "records.h"

namespace {

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

std::string at(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

ResultCode check_heading(const CsvRow& row, const ImportOptions& options, std::string& cause) {
    for (std::size_t i = 0; i < options.names.size() && i < row.values.size(); ++i) {
        if (row.values[i] != options.names[i]) {
            cause = at(row.line, static_cast<int>(i + 1)) + "the heading is \"" + row.values[i] +
                    "\", not \"" + options.names[i] + "\"";
            return Er_PARAM;
        }
    }
    return Er_NOERROR;
}

ResultCode record_of_row(const CsvRow& row, const FieldLayout& layout, bool binary,
                         const CodePage* code_page, std::string& record, std::string& cause) {
    record.clear();
    std::string converted;
    for (int i = 0; i < layout.field_count; ++i) {
        std::string_view value = row.values[static_cast<std::size_t>(i)];
        if (code_page != nullptr) {
            if (!code_page->from_utf8(value, converted)) {
                cause = at(row.line, i + 1) + "\"" + std::string(value) + "\" is no text that " +
                        code_page->name() + " can hold";
                return Er_PARAM;
            }
            value = converted;
        }
        // Read back in text mode, a line feed would end the record and 0x1A the whole file.
        if (!binary && value.find_first_of("\n\x1A") != std::string_view::npos) {
            cause = at(row.line, i + 1) +
                    "a line feed or a byte 0x1A, which only binary mode keeps in a record";
            return Er_PARAM;
        }
        if (value.size() > layout.field_len[i]) {
            cause = at(row.line, i + 1) + "a value of " + std::to_string(value.size()) +
                    " bytes does not fit its field of " + std::to_string(layout.field_len[i]);
            return Er_RECLEN;
        }
        record += value;
        record.append(layout.field_len[i] - value.size(), ' ');
    }
    return Er_NOERROR;
}

}  // namespace

ResultCode records_of_csv(std::string_view csv, const FieldLayout& layout, bool binary,
                          const ImportOptions& options, const CodePage* code_page,
                          std::vector<std::string>& records, std::string& cause) {
    records.clear();
    // Spreadsheets begin their UTF-8 text with the byte order mark.
    if (code_page != nullptr && csv.starts_with(UTF8_MARK)) {
        csv.remove_prefix(UTF8_MARK.size());
    }
    CsvReader reader(csv);
    CsvRow row;
    bool heading = options.header;
    std::string record;
    while (reader.next(row)) {
        if (row.values.size() != layout.field_count) {
            cause = "line " + std::to_string(row.line) + ": " + std::to_string(row.values.size()) +
                    " columns for " + std::to_string(layout.field_count) + " fields";
            return Er_FIELDNUM;
        }
        if (heading) {
            heading = false;
            if (const ResultCode result = check_heading(row, options, cause)) {
                return result;
            }
            continue;
        }
        if (records.size() == MAX_RECORDS) {
            cause = "line " + std::to_string(row.line) + ": more than " +
                    std::to_string(MAX_RECORDS) + " records";
            return Er_RECORDS;
        }
        if (const ResultCode result =
                record_of_row(row, layout, binary, code_page, record, cause)) {
            return result;
        }
        records.push_back(record);
    }
    if (const auto& fault = reader.fault()) {
        cause = at(fault->line, fault->column) + fault->what;
        return Er_PARAM;
    }
    return Er_NOERROR;
}

ResultCode store_records(FilesContext& ctx, const std::vector<std::string>& records) {
    const bool binary = ctx.files.binary;
    // The file and its description are put in place together, as a receive puts them.
    ReceivedOutput output(ctx);
    if (const FileError error =
            output.prepare(ctx.transfer.given_path, description_path(ctx.transfer), binary);
        error != FileError::none) {
        return error == FileError::device_full ? Er_DISKFULL : Er_PATH;
    }
    // A text-mode stream writes the LF as CR LF itself.
    const std::string_view line_end = binary ? "\r\n" : "\n";
    ReceivedFile& file = output.file();
    ResultCode result = Er_NOERROR;
    for (const std::string& record : records) {
        if (file.write(record.data(), record.size()) != record.size() ||
            file.write(line_end.data(), line_end.size()) != line_end.size()) {
            file.note_failure();
            result = file.last_error() == FileError::device_full ? Er_DISKFULL : Er_PATH;
            break;
        }
    }
    return write_fld(ctx, output, result, static_cast<std::int32_t>(records.size()));
}
