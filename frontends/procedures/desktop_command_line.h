#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/cause.h"

// The desktop program's command line, read before anything of the window system is touched, so
// that --help and --version need no display: ostrel-gui [--demo] [FILE].
struct DesktopCommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    // The file the Send dialog offers first: all of the line after the options, as the Windows
    // build takes its command line, so that the words of a name with a blank that was not quoted
    // make one name (which the name check then refuses), not a name of its first word.
    std::string file;
};

// The options, each a word of its own before the file, and the words of the file. nullopt with
// the reason in `refused` for a usage error.
std::optional<DesktopCommandLine> read_desktop_command_line(const std::vector<std::string>& words,
                                                            Cause& refused);

// What --help and --version show.
std::string desktop_help_text();
std::string desktop_version_text();

inline constexpr const char* DESKTOP_PROGRAM = "ostrel-gui";
