#include "table_import.h"

#include <algorithm>

#include "files_context.h"
#include "received_description.h"
#include "records.h"

namespace {

std::string at(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// Each value quoted, each of its bytes as long as it can grow, and the commas between.
std::size_t longest_row(int fields, std::size_t value_bytes, std::size_t grown) {
    return static_cast<std::size_t>(fields) * 2 + value_bytes * grown +
           static_cast<std::size_t>(fields - 1);
}

ResultCode check_heading(const CsvRow& row, const ImportOptions& options, std::string& cause) {
    // Without given names the loop does not run, and any heading with the right number of columns
    // is accepted.
    for (std::size_t i = 0; i < options.names.size() && i < row.values.size(); ++i) {
        if (row.values[i] != options.names[i]) {
            cause = at(row.line, static_cast<int>(i + 1)) + "the heading is \"" + row.values[i] +
                    "\", not \"" + options.names[i] + "\"";
            return Er_PARAM;
        }
    }
    return Er_NOERROR;
}

ResultCode read_fault(const CsvReader& reader, const CsvInput& csv, std::string& cause) {
    // A text that could not be read whole ends where it was cut, which tells nothing of it.
    if (csv.failed()) {
        cause = "cannot be read";
        return Er_PATH;
    }
    if (const auto& fault = reader.fault()) {
        cause = at(fault->line, fault->column) + fault->what;
        return fault->too_long ? Er_RECLEN : Er_PARAM;
    }
    return Er_NOERROR;
}

ResultCode write_result(FileError error) {
    return error == FileError::device_full ? Er_DISKFULL : Er_PATH;
}

}  // namespace

std::size_t longest_csv_record(const FieldLayout& layout, bool code_page) {
    return longest_row(layout.field_count, layout.field_total, code_page ? 4 : 2);
}

std::size_t longest_csv_heading(const FieldLayout& layout, bool code_page) {
    return std::max(longest_csv_record(layout, code_page),
                    longest_row(layout.field_count, layout.field_count * NAME_BYTES, 2));
}

ResultCode record_of_values(const std::vector<std::string>& values, const FieldLayout& layout,
                            bool binary, const CodePage* code_page, std::string& record, int& field,
                            std::string& why) {
    record.clear();
    std::string converted;
    for (int i = 0; i < layout.field_count; ++i) {
        field = i + 1;
        std::string_view value = values[static_cast<std::size_t>(i)];
        if (code_page != nullptr) {
            if (!code_page->from_utf8(value, converted)) {
                why = "\"" + std::string(value) + "\" is no text that " + code_page->name() +
                      " can hold";
                return Er_PARAM;
            }
            value = converted;
        }
        // Read back in text mode, a line feed would end the record and 0x1A the whole file.
        if (!binary && value.find_first_of("\n\x1A") != std::string_view::npos) {
            why = "a line feed or a byte 0x1A, which only binary mode keeps in a record";
            return Er_PARAM;
        }
        if (value.size() > layout.field_len[i]) {
            why = "a value of " + std::to_string(value.size()) +
                  " bytes does not fit its field of " + std::to_string(layout.field_len[i]);
            return Er_RECLEN;
        }
        record += value;
        record.append(layout.field_len[i] - value.size(), ' ');
    }
    return Er_NOERROR;
}

ResultCode read_csv_records(CsvInput& csv, const FieldLayout& layout, bool binary,
                            const ImportOptions& options, const CodePage* code_page,
                            const RecordSink& take, std::string& cause) {
    CsvReader reader(csv);
    // Spreadsheets begin their UTF-8 text with the byte order mark.
    if (code_page != nullptr) {
        reader.skip_utf8_mark();
    }
    const bool with_code_page = code_page != nullptr;
    bool heading = options.header;
    reader.limit_rows(heading ? longest_csv_heading(layout, with_code_page)
                              : longest_csv_record(layout, with_code_page));
    CsvRow row;
    std::string record;
    std::int32_t count = 0;
    while (reader.next(row)) {
        if (row.values.size() != layout.field_count) {
            cause = "line " + std::to_string(row.line) + ": " + std::to_string(row.values.size()) +
                    " columns for " + std::to_string(layout.field_count) + " fields";
            return Er_FIELDNUM;
        }
        if (heading) {
            heading = false;
            reader.limit_rows(longest_csv_record(layout, with_code_page));
            if (const ResultCode result = check_heading(row, options, cause)) {
                return result;
            }
            continue;
        }
        if (count == MAX_RECORDS) {
            cause = "line " + std::to_string(row.line) + ": more than " +
                    std::to_string(MAX_RECORDS) + " records";
            return Er_RECORDS;
        }
        int field = 0;
        std::string why;
        if (const ResultCode result =
                record_of_values(row.values, layout, binary, code_page, record, field, why)) {
            cause = at(row.line, field) + why;
            return result;
        }
        if (const ResultCode result = take(record)) {
            return result;
        }
        ++count;
    }
    return read_fault(reader, csv, cause);
}

ResultCode records_of_csv(std::string_view csv, const FieldLayout& layout, bool binary,
                          const ImportOptions& options, const CodePage* code_page,
                          std::vector<std::string>& records, std::string& cause) {
    records.clear();
    CsvText text(csv);
    return read_csv_records(
        text, layout, binary, options, code_page,
        [&](std::string_view record) {
            records.emplace_back(record);
            return Er_NOERROR;
        },
        cause);
}

ResultCode RecordFile::open() {
    count_ = 0;
    // The file and its description are put in place together, as a receive puts them.
    const FileError error = output_.prepare(ctx_.transfer.given_path,
                                            description_path(ctx_.transfer), ctx_.files.binary);
    return error == FileError::none ? Er_NOERROR : write_result(error);
}

ResultCode RecordFile::add(std::string_view record) {
    // A text-mode stream writes the LF as CR LF itself.
    const std::string_view line_end = ctx_.files.binary ? "\r\n" : "\n";
    ReceivedFile& file = output_.file();
    if (file.write(record.data(), record.size()) != record.size() ||
        file.write(line_end.data(), line_end.size()) != line_end.size()) {
        file.note_failure();
        const ResultCode result = write_result(file.last_error());
        output_.discard();
        return result;
    }
    ++count_;
    return Er_NOERROR;
}

ResultCode RecordFile::finish() {
    // Nobody was told of these records but the CSV they came from: a failure keeps none of them.
    const ResultCode result = commit_received_pair(ctx_, output_, count_);
    if (result != Er_NOERROR) {
        output_.discard();
    }
    return result;
}

ResultCode store_records(FilesContext& ctx, const std::vector<std::string>& records) {
    RecordFile file(ctx);
    ResultCode result = file.open();
    for (std::size_t i = 0; result == Er_NOERROR && i < records.size(); ++i) {
        result = file.add(records[i]);
    }
    return result == Er_NOERROR ? file.finish() : result;
}
