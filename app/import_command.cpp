#include "data_checks.h"
#include "files/fld_reader.h"
#include "table_commands.h"

namespace {

// The name and the field lengths of the file to make: a data file that a send takes as it is.
ResultCode prepare_output(FilesContext& ctx, const std::string& output,
                          const std::string& field_text, std::string& cause) {
    if (const ResultCode result = name_data_file(ctx, output, cause)) {
        return result;
    }
    // Lengths that are refused get their cause where they are read.
    const ResultCode result = parse_length_list(ctx, field_text.c_str());
    return result != Er_NOERROR ? result : prepare_layout(ctx);
}

}  // namespace

Outcome import_command(const TransferOptions& options, const std::string& csv_path,
                       const std::string& output, const std::string& field_text,
                       const ImportOptions& how, const std::string& encoding) {
    TransferContext ctx = make_context(options);
    std::string cause;
    std::unique_ptr<CodePage> code_page;
    std::vector<std::string> names;
    DosFile csv_file;
    ResultCode result = prepare_output(ctx, output, field_text, cause);
    if (result == Er_NOERROR) {
        result = field_names(how.names, ctx.transfer.layout.field_count, names, cause);
    }
    if (result == Er_NOERROR) {
        result = open_code_page(encoding, code_page, cause);
    }
    if (result == Er_NOERROR) {
        result = open_to_read(csv_path, true, csv_file, cause);
    }
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result, cause);
    }
    RecordFile records(ctx);
    if ((result = records.open()) != Er_NOERROR) {
        return data_failure(ctx.causes, result, cannot_write(output));
    }
    const auto read = [&](const RecordSink& take) {
        CsvFile csv(csv_file);
        return read_csv_records(csv, ctx.transfer.layout, ctx.files.binary, how, code_page.get(),
                                take, cause);
    };
    // Written over its older file, the file must not take a record before every row is known
    // to be good: the rows are read twice.
    if (records.over_older()) {
        result = read([](std::string_view) { return Er_NOERROR; });
        if (result == Er_NOERROR && !csv_file.rewind()) {
            cause = "cannot be read again";
            result = Er_PATH;
        }
    }
    bool stored = true;
    if (result == Er_NOERROR) {
        result = read([&](std::string_view record) {
            const ResultCode added = records.add(record);
            stored = added == Er_NOERROR;
            return added;
        });
    }
    if (result == Er_NOERROR) {
        stored = (result = records.finish()) == Er_NOERROR;
    }
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result,
                            stored ? csv_path + " " + cause : cannot_write(output));
    }
    return {};
}
