#include <string>

#include "commands.h"
#include "files/fld_reader.h"
#include "files/names.h"
#include "files/transfer_checks.h"
#include "protocol/send_driver.h"
#include "transfer_command.h"
#include "transfer_options.h"

TransferRecord send_command(const TransferOptions& options, const std::string& path,
                            const std::string& file_title,
                            const std::optional<std::string>& field_text, TransferView& view) {
    TransferRecord record = begin_record("send");
    TransferContext ctx = make_context(options);
    set_window_title(ctx, std::string(PRODUCT_NAME) + " - " + file_title);

    ResultCode& last_result = ctx.last_result;
    last_result = split_fname(ctx, path);
    if (last_result == Er_NOERROR) {
        // The file itself first: a missing one is what to hear of, not its field lengths.
        last_result = check_file_to_send(ctx.causes, path);
    }
    if (last_result == Er_NOERROR && field_text) {
        // Lengths given up front fill the layout, so prepare_layout looks for no others.
        last_result = parse_length_list(ctx, field_text->c_str());
    }
    if (last_result == Er_NOERROR) {
        last_result = prepare_layout(ctx);
    }
    if (last_result == Er_NOERROR) {
        run_transfer(ctx, download, view);
    }
    complete_record(record, ctx, last_result);
    return record;
}
