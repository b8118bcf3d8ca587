#include "data_checks.h"
#include "files/fld_reader.h"
#include "files/received_file.h"
#include "files/records.h"
#include "serial/timer.h"
#include "table_commands.h"

namespace {

ResultCode read_table(FilesContext& ctx, const std::string& path, DosFile& file, DataTable& table,
                      std::string& cause) {
    ResultCode result = timer_start(ctx);
    if (result == Er_NOERROR) {
        result = read_data_table(ctx, file, table);
        timer_stop(ctx);
    }
    if (result == Er_RECORDS) {
        cause = path + ": more than " + std::to_string(MAX_RECORDS) + " records";
    } else if (result == Er_RECLEN) {
        cause = path + ", record " + std::to_string(table.records.size() + 1) + ": more than its " +
                std::to_string(table.layout.record_len) + " bytes before CR LF";
    } else if (result != Er_NOERROR) {
        cause = "cannot read " + path;
    }
    return result;
}

}  // namespace

Outcome load_data_file(const TransferOptions& options, const std::string& path,
                       const std::optional<std::string>& field_text, DataTable& table) {
    TransferContext ctx = make_context(options);
    std::string cause;
    DosFile file;
    ResultCode result = name_data_file(ctx, path, cause);
    if (result == Er_NOERROR) {
        // Opened before its field lengths are looked for: a missing file is told as such, not by
        // a question for its lengths.
        result = open_to_read(path, ctx.files.binary, file, cause);
    }
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result, cause);
    }
    if (field_text) {
        result = parse_length_list(ctx, field_text->c_str());
    }
    if (result == Er_NOERROR) {
        result = prepare_layout(ctx);
    }
    if (result == Er_CANCEL) {
        return {result, {}};
    }
    if (result != Er_NOERROR) {
        // Where the lengths were read, the reader noted why they were refused.
        return data_failure(ctx.causes, result, {});
    }
    if ((result = read_table(ctx, path, file, table, cause)) != Er_NOERROR) {
        return data_failure(ctx.causes, result, cause);
    }
    return {};
}

Outcome export_text(const DataTable& table, const ExportOptions& how, const std::string& encoding,
                    std::string& text) {
    std::string cause;
    std::unique_ptr<CodePage> code_page;
    ResultCode result = open_code_page(encoding, code_page, cause);
    if (result == Er_NOERROR) {
        result = table_text(table, how, code_page.get(), text, cause);
    }
    Causes causes;
    return result == Er_NOERROR ? Outcome{} : data_failure(causes, result, cause);
}

Outcome export_file(const TransferOptions& options, const DataTable& table,
                    const ExportOptions& how, const std::string& encoding,
                    const std::string& path) {
    std::string text;
    if (Outcome outcome = export_text(table, how, encoding, text); outcome.result != Er_NOERROR) {
        return outcome;
    }
    // Written whole under a temporary name and then put in place, as a received file is.
    TransferContext ctx = make_context(options);
    ReceivedFile file(ctx);
    const FileError error = file.prepare(path, true);
    if (error == FileError::none && file.write(text.data(), text.size()) == text.size() &&
        file.finish() && file.put_in_place()) {
        return {};
    }
    const bool full =
        error == FileError::device_full || file.last_error() == FileError::device_full;
    return data_failure(ctx.causes, full ? Er_DISKFULL : Er_PATH, cannot_write(path));
}
