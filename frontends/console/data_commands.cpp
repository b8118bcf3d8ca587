#include "data_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_usage.h"
#include "app/results.h"
#include "app/table_commands.h"
#include "base/usage.h"
#include "console_frontend.h"
#include "database/identifiers.h"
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
    std::optional<std::string> to;
    std::optional<std::string> table;
};

struct ImportCommand {
    LineOverrides mode;
    std::string csv;
    std::string output;
    std::string fields;
    std::vector<std::string> names;
    bool header = true;
    std::string encoding;
    std::optional<std::string> from;
    std::optional<std::string> table;
    std::optional<std::string> transfer;
};

// Standard output may carry the data itself, so every line of the log goes to standard error.
class DataConsole : public ConsoleFrontend {
  public:
    // Cause lines need no override, since the base class already writes them to standard error.
    void log_line(std::string_view text) override { std::cerr << text << '\n' << std::flush; }
};

// A usage error, told before anything is opened.
int refuse(const std::string& option, const std::string& why) {
    return usage_error("ostrel", {option, why, {}});
}

// The options that say how the data file is stored and how its values are written.
void add_file_options(CLI::App& command, LineOverrides& mode, std::vector<std::string>& names,
                      std::string& encoding) {
    // The parser keeps references to the variables given here, so they must live until parsing is
    // over. The delimiter makes three names of the one argument ITEM,TEXT,QTY.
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

// The database of --to or --from, and the names its table takes: false, with the usage error
// told, when one of them is none.
bool database_of(const std::string& option, const std::string& url_text,
                 const std::optional<std::string>& table, const std::vector<std::string>& names,
                 DatabaseUrl& url, std::optional<std::string>& table_name,
                 std::vector<std::string>& columns) {
    std::string why;
    std::optional<DatabaseUrl> parsed = parse_database_url(url_text, why);
    if (!parsed) {
        refuse(option, why);
        return false;
    }
    url = std::move(*parsed);
    if (table && !check_table_name(*table, why)) {
        refuse("--table", why);
        return false;
    }
    table_name = table ? std::optional<std::string>(lower_case(*table)) : std::nullopt;
    if (!column_names(names, columns, why)) {
        refuse("--names", why);
        return false;
    }
    return true;
}

Outcome run_export(const ExportCommand& command, const TransferOptions& options,
                   const StorePlan* plan) {
    DataTable table;
    if (Outcome loaded = load_data_file(options, command.file, command.fields, table);
        loaded.result != Er_NOERROR) {
        return loaded;
    }
    if (plan != nullptr) {
        return export_to_database(command.file, table, *plan);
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

int export_command(const ExportCommand& command) {
    std::optional<StorePlan> plan;
    if (command.to) {
        plan.emplace();
        if (!database_of("--to", *command.to, command.table, command.names, plan->url, plan->table,
                         plan->names)) {
            return EXIT_USAGE;
        }
        plan->trim = command.trim;
        plan->encoding = command.encoding;
    }
    return run_with_data_console(command.mode, [&](const TransferOptions& options) {
        return run_export(command, options, plan ? &*plan : nullptr);
    });
}

int import_command_line(const ImportCommand& command) {
    if (!command.from) {
        if (command.csv.empty()) {
            return refuse("import", "name the CSV file, or the database with --from");
        }
        return run_with_data_console(command.mode, [&](const TransferOptions& options) {
            return import_command(options, command.csv, command.output, command.fields,
                                  {command.names, command.header}, command.encoding);
        });
    }
    if (!command.table) {
        return refuse("--from", "name the table to read with --table");
    }
    DatabaseImport from;
    std::optional<std::string> table;
    if (!database_of("--from", *command.from, command.table, command.names, from.url, table,
                     from.names)) {
        return EXIT_USAGE;
    }
    from.table = *table;
    from.transfer = command.transfer;
    from.encoding = command.encoding;
    return run_with_data_console(command.mode, [&](const TransferOptions& options) {
        return import_from_database(options, from, command.output, command.fields);
    });
}

}  // namespace

void add_data_commands(CLI::App& app, int& status) {
    auto out = std::make_shared<ExportCommand>();
    CLI::App* exporting = app.add_subcommand(
        "export",
        "Write a data file's records as CSV or JSON Lines, or into a database, split by its field "
        "lengths");
    exporting->add_option("FILE", out->file, "The data file")->required();
    CLI::Option* output =
        exporting
            ->add_option("-o,--output", out->output, "File to write (default: standard output)")
            ->type_name("OUT");
    CLI::Option* format =
        exporting->add_option("--format", out->format, "csv (the default) or json (JSON Lines)")
            ->check(one_of({"csv", "json"}, "no such format"));
    exporting
        ->add_option("--fields", out->fields,
                     "Field lengths, such as 10,5,20 (instead of its .FLD)")
        ->type_name("LIST");
    add_switch(*exporting, out->trim, "--trim",
               "Leave out the blanks that pad each value (the default)", "--keep-blanks",
               "Keep every value at its field's length");
    CLI::Option* no_header = exporting->add_flag_callback(
        "--no-header", [out] { out->header = false; }, "No first row of field names (CSV)");
    add_file_options(*exporting, out->mode, out->names, out->encoding);
    CLI::Option* to =
        exporting
            ->add_option("--to", out->to,
                         "The database to store the records in, in one transaction: sqlite:PATH "
                         "or postgresql://...")
            ->type_name("URL");
    to->excludes(output)->excludes(format)->excludes(no_header);
    exporting
        ->add_option("--table", out->table,
                     "The table of the records (default: the file's name, such as stock)")
        ->type_name("NAME")
        ->needs(to);
    exporting->callback([out, &status] { status = export_command(*out); });

    auto in = std::make_shared<ImportCommand>();
    CLI::App* importing = app.add_subcommand(
        "import", "Make a data file and its .FLD from CSV, or from a database, ready to send");
    CLI::Option* csv = importing->add_option("CSV", in->csv, "The CSV file");
    importing->add_option("-o,--output", in->output, "The data file to write")
        ->type_name("FILE")
        ->required();
    importing->add_option("--fields", in->fields, "Field lengths, such as 10,5,20")
        ->type_name("LIST")
        ->required();
    CLI::Option* first_row = importing->add_flag_callback(
        "--no-header", [in] { in->header = false; }, "The first row is a record, not the names");
    add_file_options(*importing, in->mode, in->names, in->encoding);
    CLI::Option* from =
        importing
            ->add_option("--from", in->from,
                         "The database to read one transfer's rows from (instead of a CSV file)")
            ->type_name("URL");
    from->excludes(csv)->excludes(first_row);
    importing->add_option("--table", in->table, "The table to read (with --from)")
        ->type_name("NAME")
        ->needs(from);
    importing
        ->add_option("--transfer", in->transfer,
                     "The transfer whose rows to read (default: the latest)")
        ->type_name("ID")
        ->needs(from);
    importing->callback([in, &status] { status = import_command_line(*in); });
}
