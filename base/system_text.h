#pragma once

#include <string>
#include <system_error>

// The system's words for an error, as part of a sentence: "permission denied".
std::string system_text(int error_number);  // an errno value
std::string system_text(const std::error_code& error);
