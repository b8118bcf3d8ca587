#include "receive_output.h"

#include <memory>

#include "files/received_description.h"
#include "transfer_context.h"

ResultCode create_output(TransferContext& ctx, const TransferPaths& paths) {
    auto output = std::make_unique<ReceivedOutput>(ctx);
    const FileError error = output->prepare(paths.joined(), description_path(ctx.transfer),
                                            ctx.files.binary, ctx.files.backups);
    if (error == FileError::device_full) {
        return Er_DISKFULL;
    }
    if (error != FileError::none) {
        return Er_PATH;
    }
    ctx.receive.transfer_file = std::move(output);
    return Er_NOERROR;
}

void discard_output(TransferContext& ctx) {
    if (ctx.receive.transfer_file) {
        ctx.receive.transfer_file->discard();
        ctx.receive.transfer_file.reset();
    }
}

ResultCode close_output(TransferContext& ctx, ResultCode result) {
    ReceiveSide& receive = ctx.receive;
    if (!receive.transfer_file) {
        return result;
    }
    result = write_fld(ctx, *receive.transfer_file, result, receive.rcv_serial_no);
    receive.transfer_file.reset();
    return result;
}
