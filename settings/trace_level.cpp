#include "trace_level.h"

#include "profile_file.h"
#include "settings.h"

namespace {

constexpr std::int32_t quiet_level = 1;

}  // namespace

void load_verbose(const Profile& profile) {
    bool trace_on = profile_get_int(profile, "Secrets", "Verbose", quiet_level) == TRACE_LEVEL;
    settings.verbose = trace_on ? TRACE_LEVEL : quiet_level;
}
