#include "comm_settings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "com_param.h"
#include "profile_file.h"
#include "refused_values.h"
#include "settings.h"

namespace {

constexpr std::string_view section = "Settings";
constexpr std::string_view default_com_param = "com1:19200,n,8,1";
// The value is read into a buffer of 20 bytes, terminator included.
constexpr std::size_t com_param_max_length = 19;

// Only the low byte counts: 256 is off, while 257 and -1 are on.
bool low_byte_set(std::int32_t value) {
    return (value & 0xFF) != 0;
}

// What a "ComParam" text must be, for the user whose text was refused.
std::string com_param_rule(bool max_speed) {
    // A sorted copy, as com_param_bauds is in search order and the user should read the rates in
    // rising order.
    std::vector<std::uint32_t> bauds(com_param_bauds.begin(), com_param_bauds.end());
    std::sort(bauds.begin(), bauds.end());
    std::string rates;
    for (const std::uint32_t baud : bauds) {
        // The same bound that parse_com_param applies, so the message never offers a rate that
        // would be refused.
        if (baud > com_param_top_baud && !max_speed) {
            continue;
        }
        rates += (rates.empty() ? "" : " ") + std::to_string(baud);
    }
    return "com1 to com4, then one of the rates " + rates +
           (max_speed ? "" : " (38400 too with Maxspeed=1)") +
           ", the parity n, o or e, 7 or 8 data bits and 1 or 2 stop bits, as in " +
           std::string(default_com_param);
}

}  // namespace

void load_comm_settings(const Profile& profile) {
    settings.binary_file = profile_get_int(profile, section, "Binaryfile", 0) != 0 ? 1 : 0;
    // Before "ComParam": whether 38400 is allowed depends on it.
    settings.max_speed = low_byte_set(profile_get_int(profile, section, "Maxspeed", 0)) ? 1 : 0;
    bool bcc_enabled = low_byte_set(profile_get_int(profile, section, "HParity", 1));
    bool serial_numbers = low_byte_set(profile_get_int(profile, section, "Serial", 1));
    std::string text =
        profile_get_string(profile, section, "ComParam", default_com_param, com_param_max_length);

    std::optional<ComParam> line = parse_com_param(text, settings.max_speed != 0);
    if (!line) {
        // The settings of the line are taken whole or not at all.
        const CommSettings& kept = settings.comm;
        refuse_value({std::string(section), "ComParam", text, com_param_rule(settings.max_speed),
                      format_com_param(kept) + " with HParity=" + std::to_string(kept.bcc_enabled) +
                          " and Serial=" + std::to_string(kept.serial_numbers)});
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
    // The results of the four calls can be ignored: profile_set_string refuses only line breaks,
    // and none of these texts can hold one.
    profile_set_string(profile, section, "ComParam", format_com_param(comm));
    profile_set_string(profile, section, "HParity", std::to_string(comm.bcc_enabled));
    profile_set_string(profile, section, "Serial", std::to_string(comm.serial_numbers));
    profile_set_string(profile, section, "Binaryfile", std::to_string(settings.binary_file));
    return profile_save(profile, settings_path);
}
