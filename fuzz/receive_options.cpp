#include "receive_options.h"

#include <string>

#include "files/dos_file.h"
#include "files/files_context.h"

namespace {

constexpr std::uint64_t ROOMY_BYTES = std::uint64_t{1} << 40;

std::optional<std::uint64_t> failing_disk(const std::string&) {
    return std::nullopt;
}
std::optional<std::uint64_t> nearly_full_disk(const std::string&) {
    return NEARLY_FULL_BYTES;
}
std::optional<std::uint64_t> roomy_disk(const std::string&) {
    return ROOMY_BYTES;
}

}  // namespace

void apply_line_options(FilesContext& ctx, std::uint8_t options) {
    ctx.line.comm.bcc_enabled = (options & OPTION_BCC) != 0 ? 1 : 0;
    ctx.line.comm.serial_numbers = (options & OPTION_SERIAL) != 0 ? 1 : 0;
    ctx.files.binary = (options & OPTION_BINARY) != 0;
    ctx.tracing = (options & OPTION_TRACE) != 0;
}

void use_disk(FilesContext& ctx, Disk disk) {
    switch (disk) {
        case Disk::real:
            ctx.files.free_space_query = free_space;
            break;
        case Disk::failing:
            ctx.files.free_space_query = failing_disk;
            break;
        case Disk::nearly_full:
            ctx.files.free_space_query = nearly_full_disk;
            break;
        case Disk::roomy:
            ctx.files.free_space_query = roomy_disk;
            break;
    }
}

std::optional<std::int64_t> free_bytes_of(Disk disk) {
    switch (disk) {
        case Disk::failing:
            return -1;
        case Disk::nearly_full:
            return static_cast<std::int64_t>(NEARLY_FULL_BYTES);
        case Disk::roomy:
            return static_cast<std::int64_t>(ROOMY_BYTES);
        case Disk::real:
            break;
    }
    return std::nullopt;
}
