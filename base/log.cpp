#include "log.h"

#include "base_context.h"

void log_append(BaseContext& ctx, std::string_view text) {
    ctx.frontend->log_line(text);
}
