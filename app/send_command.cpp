#include "base/transfer_progress.h"
#include "command_state.h"
#include "commands.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "files/transfer_checks.h"
#include "protocol/send_driver.h"
#include "results.h"
#include "transfer_command.h"

#include <string>

ResultCode send_command(const std::string& path, const std::string& file_title,
                        const std::optional<std::string>& field_text, TransferView& view) {
    set_window_title((std::string(PRODUCT_NAME) + " - " + file_title).c_str());
    reset_command_state();

    last_result = split_fname(path);
    if (last_result == Er_NOERROR) {
        // The file itself first: a missing one is what to hear of, not its field lengths.
        last_result = check_file_to_send(path);
    }
    if (last_result == Er_NOERROR && field_text) {
        // Lengths given up front fill the layout, so prepare_layout looks for no others.
        last_result = parse_length_list(field_text->c_str());
    }
    if (last_result == Er_NOERROR) {
        last_result = prepare_layout();
        if (last_result == Er_CANCEL) {
            report_causes(last_result);
            return last_result;
        }
    }
    if (last_result != Er_NOERROR) {
        return report_result(last_result);
    }
    return run_transfer(download, view);
}
