#include "info_commands.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "line_options.h"
#include "port_listing.h"
#include "serial/device_list.h"
#include "settings/com_param.h"
#include "settings/refused_values.h"
#include "settings/settings_file.h"

namespace {

void print_settings(const std::string& path, const ProgramSettings& settings) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    std::cout << "; settings file " << path << (exists ? "" : " (does not exist yet)") << '\n';
    for (const RefusedValue& refused : refused_values) {
        std::cout << "; refused in [" << refused.section << "]: " << refused.key << '='
                  << refused.value << "\n;   it must be " << refused.rule
                  << "\n;   used instead: " << refused.instead << '\n';
    }
    std::cout << '\n';
    const CommSettings& comm = settings.comm;
    std::cout << "[Settings]\n"
              << "ComParam=" << format_com_param(comm) << '\n'
              << "HParity=" << unsigned{comm.bcc_enabled} << '\n'
              << "Serial=" << unsigned{comm.serial_numbers} << '\n'
              << "Binaryfile=" << settings.binary_file << '\n'
              << "Maxspeed=" << unsigned{settings.max_speed} << '\n'
              << "\n[Windows]\n"
              << "AppPosX=" << settings.window_placement.x << '\n'
              << "AppPosY=" << settings.window_placement.y << '\n'
              << "AppSizeX=" << settings.window_placement.width << '\n'
              << "AppSizeY=" << settings.window_placement.height << '\n'
              << "\n[Secrets]\n"
              << "Verbose=" << settings.verbose << '\n'
              << "\n[Ports]\n";
    for (int index = 0; index < PORT_COUNT; ++index) {
        std::cout << "COM" << index + 1 << '='
                  << settings.port_devices[static_cast<std::size_t>(index)] << '\n';
    }
}

}  // namespace

void add_info_commands(CLI::App& app, int& status) {
    auto overrides = std::make_shared<LineOverrides>();
    CLI::App* show = app.add_subcommand(
        "settings", "Show the settings file in use and the values a transfer would use");
    add_line_options(*show, *overrides);
    show->callback([overrides, &status] {
        const ChosenSettings chosen = settings_with(*overrides);
        print_settings(chosen.path, chosen.values);
        status = 0;
    });

    auto port_overrides = std::make_shared<LineOverrides>();
    CLI::App* ports = app.add_subcommand("ports", "List this machine's serial devices");
    ports->add_option("--settings", port_overrides->settings_file, "Settings file to use")
        ->type_name("FILE");
    ports->callback([port_overrides, &status] {
        std::cout << port_listing(list_serial_devices(), settings_with(*port_overrides).values);
        status = 0;
    });
}
