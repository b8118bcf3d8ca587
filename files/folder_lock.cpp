#include "folder_lock.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "files_context.h"
#include "os_files.h"
#include "serial/dispatch.h"
#include "serial/timer.h"

namespace fs = std::filesystem;

namespace {

// How often a held lock is tried again: a system lock gives no wait with a deadline.
constexpr std::uint16_t LOOK_TICKS = 1;
constexpr std::int64_t MICROS_PER_TICK = TICK_MS * 1000;

// One spelling of each folder: "in/" and "/srv/in" are one lock, which a second descriptor of
// this process could never take beside the first.
std::vector<std::string> distinct_folders(const std::vector<std::string>& folders) {
    std::vector<std::string> distinct;
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path full = fs::canonical(folder.empty() ? "." : folder, error);
        distinct.push_back(error ? folder : full.string());
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return distinct;
}

// A tick of the wait, in which the front end is served and a stop may be asked.
void wait_a_tick(FilesContext& ctx) {
    timer_set(ctx, LOOK_TICKS);
    while (ctx.timer.timer_expired == 0 && !ctx.abort_request.asked()) {
        if (dispatch_pending(ctx, Wait{WaitFor::timer}) == WaitEnd::gone) {
            // A port that has gone away ends every dispatch at once; the tick is slept here.
            const StopReason stop = ctx.frontend->sleep_through(MICROS_PER_TICK);
            if (stop != StopReason::none) {
                ctx.abort_request.ask(stop);
            }
            return;
        }
    }
}

}  // namespace

ResultCode FolderLocks::take(FilesContext& ctx, const std::vector<std::string>& folders) {
    release();
    const Millis deadline = ctx.line.clock->now() + FOLDER_LOCK_WAIT_MS;
    for (const std::string& folder : distinct_folders(folders)) {
        for (;;) {
            const std::intptr_t lock = os_try_lock_folder(folder);
            if (lock != -1) {
                held_.push_back(lock);
                break;
            }
            if (errno != EWOULDBLOCK) {
                break;
            }
            if (ctx.abort_request.asked() || ctx.line.clock->now() >= deadline) {
                release();
                if (ctx.abort_request.asked()) {
                    return ctx.abort_request.result();
                }
                ctx.causes.note(folder,
                                "locked by " + os_folder_lock_holder(folder) + " for more than " +
                                    std::to_string(FOLDER_LOCK_WAIT_MS / 1000) + " s",
                                "end that program, or receive into another folder");
                return Er_PATH;
            }
            wait_a_tick(ctx);
        }
    }
    return Er_NOERROR;
}

bool FolderLocks::take_if_free(const std::string& folder) {
    const std::intptr_t lock = os_try_lock_folder(folder);
    if (lock != -1) {
        held_.push_back(lock);
        return true;
    }
    return errno != EWOULDBLOCK;
}

void FolderLocks::release() {
    for (const std::intptr_t lock : held_) {
        os_unlock_folder(lock);
    }
    held_.clear();
}
