#include "data_checks.h"
#include "files/fld_reader.h"
#include "table_commands.h"

namespace {

// The whole file as its bytes.
ResultCode read_csv(const std::string& path, std::string& text, std::string& cause) {
    DosFile file;
    if (const ResultCode result = open_to_read(path, true, file, cause)) {
        return result;
    }
    text.clear();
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
    ResultCode result = prepare_output(ctx, output, field_text, cause);
    if (result == Er_NOERROR) {
        result = field_names(how.names, ctx.transfer.layout.field_count, names, cause);
    }
    if (result == Er_NOERROR) {
        result = open_code_page(encoding, code_page, cause);
    }
    std::string csv;
    if (result == Er_NOERROR) {
        result = read_csv(csv_path, csv, cause);
    }
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result, cause);
    }
    std::vector<std::string> records;
    result = records_of_csv(csv, ctx.transfer.layout, ctx.files.binary, how, code_page.get(),
                            records, cause);
    if (result != Er_NOERROR) {
        return data_failure(ctx.causes, result, csv_path + " " + cause);
    }
    if ((result = store_records(ctx, records)) != Er_NOERROR) {
        return data_failure(ctx.causes, result, cannot_write(output));
    }
    return {};
}
