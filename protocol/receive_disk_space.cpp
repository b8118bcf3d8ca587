#include "receive_disk_space.h"

#include <limits>

#include "base/trace.h"
#include "files/files_context.h"

namespace {

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::int64_t diskfree(FilesContext& ctx, const TransferPaths& paths) {
    const std::string& drive = paths.drive;
    if (drive.empty()) {
        trace(ctx, " <diskfree(\\)");
    } else {
        trace(ctx, " <diskfree(%c:\\)", drive[0]);
        if (!is_drive_letter(drive[0])) {
            return -1;
        }
    }
    const std::optional<std::uint64_t> free = ctx.files.free_space_query(drive + paths.dir);
    if (!free) {
        return -1;
    }
    constexpr std::uint64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t bytes = static_cast<std::int64_t>(*free < most ? *free : most);
    trace(ctx, " >diskfree()=%lld", static_cast<long long>(bytes));
    return bytes;
}
