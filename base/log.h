#pragma once

#include <string_view>

struct BaseContext;

// Every line of the message log goes through here to the transfer's front end.
void log_append(BaseContext& ctx, std::string_view text);
