#pragma once

#include <string_view>

// Every line of the message log goes through here to the front end.
void log_append(std::string_view text);
