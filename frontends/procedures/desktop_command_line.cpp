#include "desktop_command_line.h"

#include "program_version.h"

std::optional<DesktopCommandLine> read_desktop_command_line(const std::vector<std::string>& words,
                                                            Cause& refused) {
    DesktopCommandLine line;
    std::size_t at = 0;
    for (; at < words.size() && words[at].starts_with('-'); ++at) {
        const std::string& word = words[at];
        if (word == "--") {
            ++at;
            break;
        }
        if (word == "-h" || word == "--help") {
            line.help = true;
        } else if (word == "--version") {
            line.version = true;
        } else if (word == "--demo") {
            line.demo = true;
        } else {
            refused = {word, "no such option", "see ostrel-gui --help"};
            return std::nullopt;
        }
    }
    for (; at < words.size(); ++at) {
        line.file += (line.file.empty() ? "" : " ") + words[at];
    }
    return line;
}

std::string desktop_help_text() {
    return "Usage: ostrel-gui [--demo] [FILE]\n"
           "Ostrel: moves files between this computer and a handheld terminal over a serial "
           "line.\n\n"
           "  FILE        the file that the Send dialog offers first\n"
           "  --demo      a simulated terminal as COM1, with settings of their own for this run\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n";
}

std::string desktop_version_text() {
    return std::string("ostrel-gui ") + PROGRAM_VERSION + "\n";
}
