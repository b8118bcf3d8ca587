#include "data_checks.h"
#include "data_commands.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "transfer_command.h"

namespace {

// The whole file as its bytes.
ResultCode read_csv(const std::string& path, std::string& text) {
    DosFile file;
    if (!file.open(path, DosFile::Mode::read, true)) {
        return file.last_error() == FileError::access_denied ? Er_PATH : Er_FILENOTFOUND;
    }
    text.clear();
    for (int c; (c = file.getc()) != EOF;) {
        text += static_cast<char>(c);
    }
    return file.error() ? Er_PATH : Er_NOERROR;
}

// The name and the field lengths of the file to make: a data file that a send takes as it is.
ResultCode prepare_output(const std::string& output, const std::string& field_text,
                          std::string& cause) {
    if (const ResultCode result = name_data_file(output, cause)) {
        return result;
    }
    ResultCode result = parse_length_list(field_text.c_str());
    if (result == Er_NOERROR) {
        result = prepare_layout();
    }
    if (result != Er_NOERROR) {
        cause = field_lengths_cause(result, field_text);
    }
    return result;
}

}  // namespace

ResultCode import_command(const std::string& csv_path, const std::string& output,
                          const std::string& field_text, const ImportOptions& options) {
    reset_command_state();
    std::string cause;
    if (const ResultCode result = prepare_output(output, field_text, cause)) {
        return report_data_failure(result, cause);
    }
    std::string csv;
    if (const ResultCode result = read_csv(csv_path, csv)) {
        return report_data_failure(result, "cannot read " + csv_path);
    }
    std::vector<std::string> records;
    if (const ResultCode result = records_of_csv(csv, transfer.layout, options, records, cause)) {
        return report_data_failure(result, csv_path + " " + cause);
    }
    if (const ResultCode result = store_records(records)) {
        return report_data_failure(result, cannot_write(output));
    }
    return Er_NOERROR;
}
