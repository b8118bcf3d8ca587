#include "data_checks.h"
#include "data_commands.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "files/received_file.h"
#include "files/records.h"
#include "serial/timer.h"
#include "settings/settings.h"
#include "transfer_command.h"

namespace {

// Why the field lengths of the file were refused.
std::string layout_cause(ResultCode result, const std::optional<std::string>& field_text) {
    if (result == Er_NOFIELDLEN) {
        return find_fld_beside(transfer.paths).value_or("") + ": no field line for " +
               transfer.paths.fname + transfer.paths.ext;
    }
    return field_lengths_cause(result, field_text.value_or(fld_reader.field_text));
}

// The file is opened before its field lengths are looked for, so that a missing file is told as
// such and not by a question for its lengths.
ResultCode open_data_file(const std::string& path, DosFile& file, std::string& cause) {
    if (file.open(path, DosFile::Mode::read, settings.binary_file != 0)) {
        return Er_NOERROR;
    }
    cause = "cannot open " + path;
    return file.last_error() == FileError::access_denied ? Er_PATH : Er_FILENOTFOUND;
}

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
    reset_command_state();
    std::string cause;
    DosFile file;
    ResultCode result = name_data_file(path, cause);
    if (result == Er_NOERROR) {
        result = open_data_file(path, file, cause);
    }
    if (result != Er_NOERROR) {
        return report_data_failure(result, cause);
    }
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
        return report_data_failure(result, layout_cause(result, field_text));
    }
    if ((result = read_table(path, file, table, cause)) != Er_NOERROR) {
        return report_data_failure(result, cause);
    }
    return Er_NOERROR;
}

ResultCode export_text(const DataTable& table, const ExportOptions& options, std::string& text) {
    std::string cause;
    if (const ResultCode result = table_text(table, options, text, cause)) {
        return report_data_failure(result, cause);
    }
    return Er_NOERROR;
}

ResultCode export_file(const DataTable& table, const ExportOptions& options,
                       const std::string& path) {
    std::string text;
    if (const ResultCode result = export_text(table, options, text)) {
        return result;
    }
    ReceivedFile file;
    const FileError error = file.create(path, true);
    if (error == FileError::none && file.stream().write(text.data(), text.size()) == text.size() &&
        file.commit()) {
        return Er_NOERROR;
    }
    const bool full =
        error == FileError::device_full || file.stream().last_error() == FileError::device_full;
    return report_data_failure(full ? Er_DISKFULL : Er_PATH, cannot_write(path));
}
