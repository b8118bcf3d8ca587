#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/cause.h"

// The cause of a failure noted since the last take, as a front end shows it ("WHAT: CAUSE; HINT");
// every cause noted is forgotten.
inline std::optional<std::string> take_failure_cause(Causes& causes) {
    for (const Cause& cause : causes.take(true)) {
        if (!cause.warning) {
            return cause_text(cause);
        }
    }
    return std::nullopt;
}

// The warnings noted since the last take, as a front end shows them; every cause noted is
// forgotten.
inline std::vector<std::string> take_warnings(Causes& causes) {
    std::vector<std::string> warnings;
    for (const Cause& cause : causes.take(true)) {
        if (cause.warning) {
            warnings.push_back(cause_text(cause));
        }
    }
    return warnings;
}
