/*
 * Makes a data file from a CSV file. import_command first settles the output's name and layout in
 * the shared transfer state, then the column names, the code page and the CSV bytes, and converts
 * the whole text into records before store_records writes. A bad row therefore ends the command
 * while nothing has been stored.
 */
#include "data_checks.h"
#include "data_commands.h"
#include "files/fld_reader.h"
#include "transfer_command.h"

namespace {

// The whole file as its bytes.
ResultCode read_csv(const std::string& path, std::string& text, std::string& cause) {
    DosFile file;
    if (const ResultCode result = open_to_read(path, true, file, cause)) {
        return result;
    }
    text.clear();
    // c is an int so that EOF stays apart from the byte values. A read error ends the loop as the
    // end of the file does, so error() is asked afterwards.
    for (int c; (c = file.getc()) != EOF;) {
        text += static_cast<char>(c);
    }
    if (file.error()) {
        cause = "cannot read " + path;
        return Er_PATH;
    }
    return Er_NOERROR;
}

// The name and the field lengths of the file to make: a data file that a send takes as it is.
ResultCode prepare_output(const std::string& output, const std::string& field_text,
                          std::string& cause) {
    if (const ResultCode result = name_data_file(output, cause)) {
        return result;
    }
    // Lengths that are refused get their cause where they are read.
    const ResultCode result = parse_length_list(field_text.c_str());
    return result != Er_NOERROR ? result : prepare_layout();
}

}  // namespace

ResultCode import_command(const std::string& csv_path, const std::string& output,
                          const std::string& field_text, const ImportOptions& options,
                          const std::string& encoding) {
    reset_command_state();
    std::string cause;
    std::unique_ptr<CodePage> code_page;
    std::vector<std::string> names;
    // This comes first because field_names needs the field count of the layout that it prepares.
    ResultCode result = prepare_output(output, field_text, cause);
    if (result == Er_NOERROR) {
        result = field_names(options.names, transfer.layout.field_count, names, cause);
    }
    if (result == Er_NOERROR) {
        result = open_code_page(encoding, code_page, cause);
    }
    std::string csv;
    if (result == Er_NOERROR) {
        result = read_csv(csv_path, csv, cause);
    }
    if (result != Er_NOERROR) {
        return report_data_failure(result, cause);
    }
    std::vector<std::string> records;
    result = records_of_csv(csv, transfer.layout, options, code_page.get(), records, cause);
    if (result != Er_NOERROR) {
        // The cause from the conversion is worded to follow the path of the CSV file.
        return report_data_failure(result, csv_path + " " + cause);
    }
    // store_records is given no path: it depends on the name that prepare_output left in transfer.
    if ((result = store_records(records)) != Er_NOERROR) {
        return report_data_failure(result, cannot_write(output));
    }
    return Er_NOERROR;
}
