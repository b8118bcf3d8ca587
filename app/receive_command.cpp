#include "base/transfer_progress.h"
#include "command_state.h"
#include "commands.h"
#include "files/names.h"
#include "files/transfer_checks.h"
#include "files/transfer_files.h"
#include "protocol/receive_driver.h"
#include "results.h"
#include "transfer_command.h"

ResultCode prepare_receive(const std::string& path) {
    set_window_title(PRODUCT_NAME);
    reset_command_state();
    // No name check here: the heading check judges the chosen name against the received one.
    transfer.paths = split_path(path);
    transfer.given_path = path;
    // A folder that is not there is told at once, before the terminal is kept waiting.
    last_result = check_receive_folder(transfer.paths);
    return last_result;
}

ResultCode receive_command(const std::string& path, TransferView& view) {
    if (prepare_receive(path) != Er_NOERROR) {
        return report_result(last_result);
    }
    return run_transfer(upload, view);
}
