/*
 * Words the refused and busy faults in one place, so that different backends report them alike.
 */
#include "port_backend.h"

PortError settings_refused(std::string_view config_text, const std::string& system_words) {
    // "COM1:19200,n,8,1" leaves "19200,n,8,1"; without a colon, npos + 1 wraps to 0 and the whole
    // text stays.
    const std::string_view line = config_text.substr(config_text.find(':') + 1);
    std::string cause = "does not take the line settings " + std::string(line);
    if (!system_words.empty()) {
        cause += " (" + system_words + ")";
    }
    return {PortFault::refused, cause, "choose settings that it and the terminal both take"};
}

PortError port_busy(const std::string& holder) {
    std::string cause = "in use by another program";
    if (!holder.empty()) {
        cause += " (" + holder + ")";
    }
    return {PortFault::busy, cause, "end that program, or choose another port"};
}
