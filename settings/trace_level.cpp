/*
 * Loads the profile afresh and reduces one key to the two levels that tracing() tells apart.
 */
#include "trace_level.h"

#include "profile_file.h"
#include "settings.h"

namespace {

constexpr std::int32_t tracing_level = 2;
constexpr std::int32_t quiet_level = 1;

}  // namespace

void load_verbose(const std::string& settings_path) {
    Profile profile = profile_load(settings_path);
    // A missing key reads as 1; "2abc" reads as 2.
    bool trace_on = profile_get_int(profile, "Secrets", "Verbose", quiet_level) == tracing_level;
    settings.verbose = trace_on ? tracing_level : quiet_level;
}
