/*
 * Collects causes in one program-wide list while a command runs, until its report takes them and
 * leaves the state empty.
 */
#include "cause.h"

#include <utility>

CauseState causes;

void note_cause(std::string_view what, std::string_view cause, std::string_view hint) {
    if (causes.failure_noted) {
        return;
    }
    causes.failure_noted = true;
    causes.noted.push_back({std::string(what), std::string(cause), std::string(hint), false});
}

// Leaves failure_noted alone, so a warning never keeps a later failure from being noted.
void note_warning(std::string_view what, std::string_view cause, std::string_view hint) {
    causes.noted.push_back({std::string(what), std::string(cause), std::string(hint), true});
}

std::string cause_text(const Cause& cause) {
    std::string text = cause.what.empty() ? cause.cause : cause.what + ": " + cause.cause;
    if (!cause.hint.empty()) {
        text += "; " + cause.hint;
    }
    return text;
}

std::vector<Cause> take_causes(bool failed) {
    std::vector<Cause> shown;
    for (Cause& cause : causes.noted) {
        if (failed || cause.warning) {
            shown.push_back(std::move(cause));
        }
    }
    // Also clears failure_noted; otherwise the next command's failure would be dropped.
    causes = CauseState{};
    return shown;
}
