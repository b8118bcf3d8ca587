/*
 * Fetches the system's error text and lowers its first letter, so that "Permission denied" fits
 * after a colon.
 */
#include "system_text.h"

#include <cctype>
#include <cstring>

namespace {

std::string in_sentence(std::string text) {
    if (!text.empty()) {
        // tolower is undefined for negative char values, hence the cast.
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

}  // namespace

std::string system_text(int error_number) {
    return in_sentence(std::strerror(error_number));
}

std::string system_text(const std::error_code& error) {
    return in_sentence(error.message());
}
