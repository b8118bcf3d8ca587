#include "view_command.h"

#include "app/results.h"
#include "app/table_commands.h"
#include "desktop.h"
#include "desktop_transfers.h"
#include "file_commands.h"
#include "table_view.h"
#include "window_frontend.h"

namespace {

// The Save dialog for the table's CSV: a record of its own, since its filters are not those that
// the Send and Receive dialogs share.
void export_table(Window owner, const DataTable& table, const std::string& data_path) {
    FileDialogRecord record = desktop.file_dialog;
    record.owner = owner;
    std::string file = csv_name_beside(data_path);
    std::string title;
    record.file = &file;
    record.file_title = &title;
    record.filters = {{"CSV Files (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
    record.filter_index = 1;
    record.title = "Export File";
    record.flags = SAVE_FILE_FLAGS | OFN_OVERWRITEPROMPT;
    if (!get_save_file_name(record)) {
        return;
    }
    if (const Outcome exported =
            export_file(desktop_transfer_options(), table, ExportOptions{}, "", file);
        exported.result != Er_NOERROR) {
        report_result(exported, window_frontend);
        return;
    }
    const std::size_t count = table.records.size();
    window_frontend.log_line("Exported " + std::to_string(count) +
                             (count == 1 ? " record to " : " records to ") + title + ".");
}

}  // namespace

void view_menu_command() {
    FileDialogRecord& record = desktop.file_dialog;
    record.file = &desktop.view_file_name;
    record.title = "View File";
    record.flags = OPEN_FILE_FLAGS;
    if (!get_open_file_name(record)) {
        return;
    }
    const std::string path = desktop.view_file_name;
    DataTable table;
    if (const Outcome loaded =
            load_data_file(desktop_transfer_options(), path, std::nullopt, table);
        loaded.result != Er_NOERROR) {
        report_result(loaded, window_frontend);
        return;
    }
    TableView view;
    view.caption = desktop.file_title;
    view.headings = default_field_names(table.layout.field_count);
    view.widths.assign(table.layout.field_len, table.layout.field_len + table.layout.field_count);
    view.rows = table.records.size();
    view.cell = [&table](std::size_t row, int column) {
        return std::string(without_trailing_blanks(table.field(row, column)));
    };
    view.export_csv = [&table, &path](Window dialog) { export_table(dialog, table, path); };
    show_table(desktop.main_window, view);
}

std::string csv_name_beside(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\:");
    const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    // A dot before name_start belongs to a directory: "a.b/data" becomes "a.b/data.CSV", while
    // "x/data.dat" becomes "x/data.CSV".
    const std::size_t base_end = dot == std::string::npos || dot < name_start ? path.size() : dot;
    return path.substr(0, base_end) + ".CSV";
}
