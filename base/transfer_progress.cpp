#include "transfer_progress.h"

#include <cstdio>

#include "base_context.h"

std::string counter_text(std::uint16_t count, std::int32_t total) {
    char text[20];
    std::snprintf(text, sizeof text, "%05u / %05ld", static_cast<unsigned>(count),
                  static_cast<long>(total));
    return text;
}

void show_progress(BaseContext& ctx, std::uint16_t count, std::int32_t total) {
    TransferProgress& progress = ctx.progress;
    const std::string previous =
        progress.shown ? counter_text(progress.count, progress.total) : std::string();
    progress = {count, total, true};
    ctx.frontend->progress(previous, counter_text(count, total));
}

void set_window_title(BaseContext& ctx, const std::string& text) {
    ctx.frontend->window_title(text);
}
