#include "comm_settings.h"

#include <optional>

#include "com_param.h"
#include "profile_file.h"
#include "settings.h"

namespace {

constexpr std::string_view section = "Settings";
constexpr std::string_view default_com_param = "com1:19200,n,8,1";
// The value is read into a buffer of 20 bytes, terminator included.
constexpr std::size_t com_param_max_length = 19;

bool low_byte_set(std::int32_t value) {
    return (value & 0xFF) != 0;
}

}  // namespace

void load_comm_settings(const std::string& settings_path) {
    Profile profile = profile_load(settings_path);
    settings.binary_file = profile_get_int(profile, section, "Binaryfile", 0) != 0 ? 1 : 0;
    // Before "ComParam": whether 38400 is allowed depends on it.
    settings.max_speed = low_byte_set(profile_get_int(profile, section, "Maxspeed", 0)) ? 1 : 0;
    bool bcc_enabled = low_byte_set(profile_get_int(profile, section, "HParity", 1));
    bool serial_numbers = low_byte_set(profile_get_int(profile, section, "Serial", 1));
    std::string text =
        profile_get_string(profile, section, "ComParam", default_com_param, com_param_max_length);

    std::optional<ComParam> line = parse_com_param(text, settings.max_speed != 0);
    if (!line) {
        return;
    }
    settings.comm = CommSettings{
        .port_index = line->port_index,
        .baud_rate = line->baud_rate,
        .eight_data_bits = line->eight_data_bits,
        .parity = line->parity,
        .two_stop_bits = line->two_stop_bits,
        .bcc_enabled = static_cast<std::uint8_t>(bcc_enabled ? 1 : 0),
        .serial_numbers = static_cast<std::uint8_t>(serial_numbers ? 1 : 0),
    };
}

bool save_comm_settings(const std::string& settings_path) {
    Profile profile = profile_load(settings_path);
    const CommSettings& comm = settings.comm;
    profile_set_string(profile, section, "ComParam", format_com_param(comm));
    profile_set_string(profile, section, "HParity", std::to_string(comm.bcc_enabled));
    profile_set_string(profile, section, "Serial", std::to_string(comm.serial_numbers));
    profile_set_string(profile, section, "Binaryfile", std::to_string(settings.binary_file));
    return profile_save(profile, settings_path);
}
