#include "commands.h"
#include "files/names.h"
#include "files/transfer_checks.h"
#include "protocol/receive_driver.h"
#include "transfer_command.h"
#include "transfer_options.h"

ResultCode prepare_receive(TransferContext& ctx, const std::string& path) {
    set_window_title(ctx, PRODUCT_NAME);
    // No name check here: the heading check judges the chosen name against the received one.
    ctx.transfer.paths = split_path(path);
    ctx.transfer.given_path = path;
    // A folder that is not there is told at once, before the terminal is kept waiting.
    ctx.last_result = check_receive_folder(ctx.causes, ctx.transfer.paths);
    return ctx.last_result;
}

TransferRecord receive_command(const TransferOptions& options, const std::string& path,
                               TransferView& view) {
    TransferRecord record = begin_record("receive");
    TransferContext ctx = make_context(options);
    if (prepare_receive(ctx, path) == Er_NOERROR) {
        run_transfer(ctx, upload, view);
    }
    complete_record(record, ctx, ctx.last_result);
    return record;
}
