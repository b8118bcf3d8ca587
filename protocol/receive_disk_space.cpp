#include "receive_disk_space.h"

#include <filesystem>
#include <limits>

#include "base/trace.h"
#include "files/received_description.h"
#include "files/temporary_names.h"
#include "transfer_context.h"

namespace {

constexpr std::int64_t LINE_END_LEN = 2;  // CR LF on the disk

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool same_folder(const std::string& one, const std::string& other) {
    std::error_code error;
    return one == other ||
           std::filesystem::equivalent(one.empty() ? "." : one, other.empty() ? "." : other, error);
}

std::uint64_t room_for(const FreeSpace& free, std::int64_t bytes) {
    return free.taken_by(static_cast<std::uint64_t>(bytes));
}

}  // namespace

std::optional<FreeSpace> diskfree(FilesContext& ctx, const std::string& drive,
                                  const std::string& folder) {
    if (drive.empty()) {
        trace(ctx, " <diskfree(\\)");
    } else {
        trace(ctx, " <diskfree(%c:\\)", drive[0]);
        if (!is_drive_letter(drive[0])) {
            return std::nullopt;
        }
    }
    const std::optional<FreeSpace> free = ctx.files.free_space_query(folder);
    if (free) {
        constexpr std::uint64_t most = std::numeric_limits<std::int64_t>::max();
        trace(ctx, " >diskfree()=%lld",
              static_cast<long long>(free->bytes < most ? free->bytes : most));
    }
    return free;
}

ResultCode check_disk_space(TransferContext& ctx) {
    const TransferFiles& transfer = ctx.transfer;
    const std::int32_t count = ctx.receive.rcv_serial_no;
    ReceivedOutput& output = *ctx.receive.transfer_file;
    ReceivedFile& file = output.file();
    const std::int64_t records = (transfer.layout.record_len + LINE_END_LEN) * count;
    const std::string folder = directory_of(file.final_path());
    const std::string& drive = transfer.paths.drive;
    const std::optional<FreeSpace> free = diskfree(ctx, drive, folder);
    if (!free) {
        return Er_DISKFULL;
    }
    std::uint64_t need = room_for(*free, records);
    if (output.described()) {
        const std::int64_t description = description_size(transfer, records, count);
        const std::string description_folder = directory_of(output.description().final_path());
        if (same_folder(folder, description_folder)) {
            need += room_for(*free, description);
        } else {
            const std::optional<FreeSpace> elsewhere = diskfree(ctx, drive, description_folder);
            if (!elsewhere || room_for(*elsewhere, description) > elsewhere->bytes) {
                return Er_DISKFULL;
            }
        }
    }
    if (need <= free->bytes) {
        return Er_NOERROR;
    }
    // The older file's room is the new one's only once the older one is written over.
    const std::uint64_t older = file.older_length() ? room_for(*free, *file.older_length()) : 0;
    if (need > free->bytes + older) {
        return Er_DISKFULL;
    }
    return file.in_place() != InPlace::no || output.write_file_over_older() ? Er_NOERROR
                                                                            : Er_DISKFULL;
}
