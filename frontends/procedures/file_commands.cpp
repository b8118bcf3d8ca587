#include "file_commands.h"

#include "app/commands.h"
#include "app/loop_status.h"
#include "app/receive_loop.h"
#include "app/results.h"
#include "desktop.h"
#include "desktop_transfers.h"
#include "files/temporary_names.h"
#include "files/text_case.h"
#include "window_frontend.h"

namespace {

constexpr const char* RECEIVE_PRESET = "(file)";
constexpr const char* NEXT_TERMINAL_TEXT = "Next terminal...";
constexpr const char* PORT_AWAITED_TEXT = "Port awaited...";

// The Save dialog of the receives, under the title given: false when it is cancelled.
bool choose_receive_path(const char* title) {
    FileDialogRecord& record = desktop.file_dialog;
    desktop.receive_file_name = RECEIVE_PRESET;
    record.file = &desktop.receive_file_name;
    record.title = title;
    record.flags = SAVE_FILE_FLAGS;
    if (!get_save_file_name(record)) {
        return false;
    }
    desktop.receive_file_name = capitalise_file_name(desktop.receive_file_name);
    return true;
}

// Between the loop's transfers, what it waits for, in the Transmitting dialog's counter.
class WaitShown : public LoopWatcher {
  public:
    void loop_changed(const LoopStatus& status, LoopChange) override {
        if (status.receiving) {
            return;
        }
        window_frontend.progress(
            {}, status.device == DeviceState::present ? NEXT_TERMINAL_TEXT : PORT_AWAITED_TEXT);
    }
};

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
    if (!choose_receive_path("Receive File")) {
        return;
    }
    report_result(
        receive_command(desktop_transfer_options(), desktop.receive_file_name, window_frontend),
        window_frontend);
}

void receive_continuously_menu_command() {
    if (!choose_receive_path("Receive Continuously")) {
        return;
    }
    // The loop reports each transfer's line itself, and what ends it.
    WaitShown wait_shown;
    TransferOptions options = desktop_transfer_options();
    options.loop_watcher = &wait_shown;
    receive_loop(options, directory_of(desktop.receive_file_name) + NAME_PLACEHOLDER,
                 window_frontend);
}

std::string capitalise_file_name(const std::string& path) {
    std::string result = path;
    const std::size_t separator = result.find_last_of("/\\:");
    // With no separator the whole string is the name; "c:new.dat" becomes "c:NEW.DAT".
    const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    for (std::size_t i = name_start; i < result.size(); ++i) {
        result[i] = ascii_upper(result[i]);
    }
    return result;
}
