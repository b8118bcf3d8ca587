#include "receive_options.h"

#include <string>

#include "files/dos_file.h"
#include "files/files_context.h"

namespace {

constexpr FreeSpace ROOMY{std::uint64_t{1} << 40, 4096};

std::optional<FreeSpace> failing_disk(const std::string&) {
    return std::nullopt;
}
std::optional<FreeSpace> nearly_full_disk(const std::string&) {
    return NEARLY_FULL;
}
std::optional<FreeSpace> roomy_disk(const std::string&) {
    return ROOMY;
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

std::optional<FreeSpace> free_space_of(Disk disk) {
    switch (disk) {
        case Disk::nearly_full:
            return NEARLY_FULL;
        case Disk::roomy:
            return ROOMY;
        case Disk::failing:
        case Disk::real:
            break;
    }
    return std::nullopt;
}
