#include "transfer_options.h"

void take_settings(TransferOptions& options, const ProgramSettings& values) {
    options.tracing = values.verbose == TRACE_LEVEL;
    options.line.port_devices = values.port_devices;
    options.line.comm = values.comm;
    options.files.binary = values.binary_file != 0;
}

TransferContext make_context(const TransferOptions& options) {
    TransferContext ctx;
    ctx.frontend = options.frontend;
    ctx.tracing = options.tracing;
    ctx.line = options.line;
    ctx.timer.platform.available = options.line.timer_available;
    ctx.files = options.files;
    return ctx;
}
