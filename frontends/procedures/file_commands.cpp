#include "file_commands.h"

#include "app/commands.h"
#include "app/results.h"
#include "desktop.h"
#include "desktop_transfers.h"
#include "files/text_case.h"
#include "window_frontend.h"

namespace {

constexpr const char* RECEIVE_PRESET = "(file)";

}  // namespace

void fill_file_dialog(Window owner) {
    FileDialogRecord& record = desktop.file_dialog;
    record.owner = owner;
    record.filters = {{"All Files (*.*)", "*.*"},
                      {"Program Files (*.pd3;*.fn3;*.ex3)", "*.pd3;*.fn3;*.ex3"}};
    record.filter_index = 1;
    record.file_title = &desktop.file_title;
    record.flags = OPEN_FILE_FLAGS;
}

void send_menu_command() {
    FileDialogRecord& record = desktop.file_dialog;
    record.file = &desktop.send_file_name;
    record.title = "Send File";
    record.flags = OPEN_FILE_FLAGS;
    if (!get_open_file_name(record)) {
        return;
    }
    report_result(send_command(desktop_transfer_options(), desktop.send_file_name,
                               desktop.file_title, std::nullopt, window_frontend),
                  window_frontend);
}

void receive_menu_command() {
    FileDialogRecord& record = desktop.file_dialog;
    desktop.receive_file_name = RECEIVE_PRESET;
    record.file = &desktop.receive_file_name;
    record.title = "Receive File";
    record.flags = SAVE_FILE_FLAGS;
    if (!get_save_file_name(record)) {
        return;
    }
    desktop.receive_file_name = capitalise_file_name(desktop.receive_file_name);
    report_result(
        receive_command(desktop_transfer_options(), desktop.receive_file_name, window_frontend),
        window_frontend);
}

std::string capitalise_file_name(const std::string& path) {
    std::string result = path;
    const std::size_t separator = result.find_last_of("/\\:");
    const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    for (std::size_t i = name_start; i < result.size(); ++i) {
        result[i] = ascii_upper(result[i]);
    }
    return result;
}
