/*
 * Loads a data file into a table, and turns a table into text or a file. load_data_file goes
 * through name, open, field lengths and records in that order, with the layout kept in the shared
 * transfer state, and stops at the first step that fails. export_file gets its text from
 * export_text before it prepares the output, so a failed conversion leaves the target untouched.
 */
#include "data_checks.h"
#include "data_commands.h"
#include "files/fld_reader.h"
#include "files/received_file.h"
#include "files/records.h"
#include "serial/timer.h"
#include "settings/settings.h"
#include "transfer_command.h"

namespace {

// Reads the records under a running timer, which is stopped whatever the read returned, but only
// if it was started.
ResultCode read_table(const std::string& path, DosFile& file, DataTable& table,
                      std::string& cause) {
    ResultCode result = timer_start();
    if (result == Er_NOERROR) {
        result = read_data_table(file, table);
        timer_stop();
    }
    if (result == Er_RECORDS) {
        cause = path + ": more than " + std::to_string(MAX_RECORDS) + " records";
    } else if (result == Er_RECLEN) {
        // The table holds the records read before the one that failed, so with 4 in it the message
        // names record 5.
        cause = path + ", record " + std::to_string(table.records.size() + 1) + ": more than its " +
                std::to_string(table.layout.record_len) + " bytes before CR LF";
    } else if (result != Er_NOERROR) {
        cause = "cannot read " + path;
    }
    return result;
}

}  // namespace

ResultCode load_data_file(const std::string& path, const std::optional<std::string>& field_text,
                          DataTable& table) {
    // State left by an earlier command must go before name_data_file fills transfer anew.
    reset_command_state();
    std::string cause;
    DosFile file;
    ResultCode result = name_data_file(path, cause);
    if (result == Er_NOERROR) {
        // Opened before its field lengths are looked for: a missing file is told as such, not by
        // a question for its lengths.
        result = open_to_read(path, settings.binary_file != 0, file, cause);
    }
    if (result != Er_NOERROR) {
        return report_data_failure(result, cause);
    }
    // Given lengths are parsed before prepare_layout, which then finds the layout filled and asks
    // no question.
    if (field_text) {
        result = parse_length_list(field_text->c_str());
    }
    if (result == Er_NOERROR) {
        result = prepare_layout();
    }
    if (result == Er_CANCEL) {
        return result;
    }
    if (result != Er_NOERROR) {
        // Where the lengths were read, the reader noted why they were refused.
        return report_data_failure(result, {});
    }
    if ((result = read_table(path, file, table, cause)) != Er_NOERROR) {
        return report_data_failure(result, cause);
    }
    return Er_NOERROR;
}

ResultCode export_text(const DataTable& table, const ExportOptions& options,
                       const std::string& encoding, std::string& text) {
    std::string cause;
    std::unique_ptr<CodePage> code_page;
    ResultCode result = open_code_page(encoding, code_page, cause);
    if (result == Er_NOERROR) {
        // Without an encoding the pointer is null and the bytes pass unconverted.
        result = table_text(table, options, code_page.get(), text, cause);
    }
    return result == Er_NOERROR ? result : report_data_failure(result, cause);
}

ResultCode export_file(const DataTable& table, const ExportOptions& options,
                       const std::string& encoding, const std::string& path) {
    std::string text;
    // export_text has already reported its failure, so a second report here would write the result
    // line twice.
    if (const ResultCode result = export_text(table, options, encoding, text)) {
        return result;
    }
    // Written whole under a temporary name and then put in place, as a received file is.
    ReceivedFile file;
    const FileError error = file.prepare(path, true);
    // The order matters: a step runs only if the one before it succeeded, and a short write counts
    // as a failure, so an incomplete text is not put in place.
    if (error == FileError::none && file.write(text.data(), text.size()) == text.size() &&
        file.finish() && file.put_in_place()) {
        return Er_NOERROR;
    }
    // A failure of prepare comes back in error, one of the later steps is asked of the file; a
    // full disk may show in either.
    const bool full =
        error == FileError::device_full || file.last_error() == FileError::device_full;
    return report_data_failure(full ? Er_DISKFULL : Er_PATH, cannot_write(path));
}
