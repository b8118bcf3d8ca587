#include "cause.h"

#include <utility>

void Causes::note(std::string_view what, std::string_view cause, std::string_view hint) {
    if (failure_noted_) {
        return;
    }
    failure_noted_ = true;
    noted_.push_back({std::string(what), std::string(cause), std::string(hint), false});
}

void Causes::warn(std::string_view what, std::string_view cause, std::string_view hint) {
    noted_.push_back({std::string(what), std::string(cause), std::string(hint), true});
}

std::vector<Cause> Causes::take(bool failed) {
    std::vector<Cause> shown;
    for (Cause& cause : noted_) {
        if (failed || cause.warning) {
            shown.push_back(std::move(cause));
        }
    }
    *this = Causes{};
    return shown;
}

std::string cause_text(const Cause& cause) {
    std::string text = cause.what.empty() ? cause.cause : cause.what + ": " + cause.cause;
    if (!cause.hint.empty()) {
        text += "; " + cause.hint;
    }
    return text;
}
