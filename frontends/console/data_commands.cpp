#include "data_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_usage.h"
#include "app/results.h"
#include "app/table_commands.h"
#include "console_frontend.h"
#include "line_options.h"
#include "standard_output.h"

namespace {

struct ExportCommand {
    LineOverrides mode;  // only the file mode and the settings file
    std::string file;
    std::string output;
    std::string format = "csv";
    std::optional<std::string> fields;
    std::vector<std::string> names;
    bool trim = true;
    bool header = true;
    std::string encoding;
};

struct ImportCommand {
    LineOverrides mode;
    std::string csv;
    std::string output;
    std::string fields;
    std::vector<std::string> names;
    bool header = true;
    std::string encoding;
};

// Standard output may carry the data itself, so every line of the log goes to standard error.
class DataConsole : public ConsoleFrontend {
  public:
    void log_line(std::string_view text) override { std::cerr << text << '\n' << std::flush; }
};

// The options that say how the data file is stored and how its values are written.
void add_file_options(CLI::App& command, LineOverrides& mode, std::vector<std::string>& names,
                      std::string& encoding) {
    command.add_option("--names", names, "Names of the fields, such as ITEM,TEXT,QTY")
        ->delimiter(',')
        ->type_name("A,B,...");
    command
        .add_option("--encoding", encoding,
                    "The terminals' code page, such as CP437 or CP1252: values are UTF-8 outside "
                    "(default: bytes as they are)")
        ->type_name("CODEPAGE");
    add_switch(command, mode.binary, "--binary",
               "The data file in binary mode (as Binaryfile=1 of the settings)", "--text",
               "The data file in text mode: CR LF is a line end, 0x1A ends the data");
    command.add_option("--settings", mode.settings_file, "Settings file to use")->type_name("FILE");
}

// The command's outcome, of which only a failure is told.
int run_with_data_console(const LineOverrides& mode, const auto& command) {
    TransferOptions options;
    take_settings(options, settings_with(mode).values);
    DataConsole console;
    options.frontend = &console;
    const Outcome outcome = command(options);
    return outcome.result == Er_NOERROR ? Er_NOERROR : report_result(outcome, console);
}

Outcome run_export(const ExportCommand& command, const TransferOptions& options) {
    DataTable table;
    if (Outcome loaded = load_data_file(options, command.file, command.fields, table);
        loaded.result != Er_NOERROR) {
        return loaded;
    }
    const ExportOptions how{command.format == "json" ? ExportFormat::json_lines : ExportFormat::csv,
                            command.names, command.trim, command.header};
    if (!command.output.empty() && command.output != "-") {
        return export_file(options, table, how, command.encoding, command.output);
    }
    std::string text;
    if (Outcome exported = export_text(table, how, command.encoding, text);
        exported.result != Er_NOERROR) {
        return exported;
    }
    if (!write_standard_output(text)) {
        return {Er_PATH, {{"standard output", "cannot be written", {}, false}}};
    }
    return {};
}

}  // namespace

void add_data_commands(CLI::App& app, int& status) {
    auto out = std::make_shared<ExportCommand>();
    CLI::App* exporting = app.add_subcommand(
        "export", "Write a data file's records as CSV or JSON Lines, split by its field lengths");
    exporting->add_option("FILE", out->file, "The data file")->required();
    exporting->add_option("-o,--output", out->output, "File to write (default: standard output)")
        ->type_name("OUT");
    exporting->add_option("--format", out->format, "csv (the default) or json (JSON Lines)")
        ->check(one_of({"csv", "json"}, "no such format"));
    exporting
        ->add_option("--fields", out->fields,
                     "Field lengths, such as 10,5,20 (instead of its .FLD)")
        ->type_name("LIST");
    add_switch(*exporting, out->trim, "--trim",
               "Leave out the blanks that pad each value (the default)", "--keep-blanks",
               "Keep every value at its field's length");
    exporting->add_flag_callback(
        "--no-header", [out] { out->header = false; }, "No first row of field names (CSV)");
    add_file_options(*exporting, out->mode, out->names, out->encoding);
    exporting->callback([out, &status] {
        status = run_with_data_console(
            out->mode, [&](const TransferOptions& options) { return run_export(*out, options); });
    });

    auto in = std::make_shared<ImportCommand>();
    CLI::App* importing =
        app.add_subcommand("import", "Make a data file and its .FLD from CSV, ready to send");
    importing->add_option("CSV", in->csv, "The CSV file")->required();
    importing->add_option("-o,--output", in->output, "The data file to write")
        ->type_name("FILE")
        ->required();
    importing->add_option("--fields", in->fields, "Field lengths, such as 10,5,20")
        ->type_name("LIST")
        ->required();
    importing->add_flag_callback(
        "--no-header", [in] { in->header = false; }, "The first row is a record, not the names");
    add_file_options(*importing, in->mode, in->names, in->encoding);
    importing->callback([in, &status] {
        status = run_with_data_console(in->mode, [&](const TransferOptions& options) {
            return import_command(options, in->csv, in->output, in->fields, {in->names, in->header},
                                  in->encoding);
        });
    });
}
