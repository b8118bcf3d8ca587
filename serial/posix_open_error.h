#pragma once

#include <string>
#include <string_view>

#include "port_backend.h"

// What a failed call on the device meant, from its errno: the kind of failure, the system's
// words for it, and what the user can do, as far as the system tells (the group to join, the
// program that holds the lock).
PortError open_error(const std::string& device, int error_number);

// The device did not take the configuration text ("COM1:19200,n,8,1"); error_number is the
// errno of the call that refused it, or 0 when the read-back showed it.
PortError refused_by_system(std::string_view config_text, int error_number);
