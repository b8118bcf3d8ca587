#pragma once

#include <string>

#include "profile_file.h"

// The line settings and the protocol options of section "Settings". The load sets binary_file and
// max_speed, and the whole of settings.comm only when "ComParam" is valid: an invalid one leaves
// all seven line values as they were, "HParity" and "Serial" included.
void load_comm_settings(const Profile& profile);
// Writes "ComParam", "HParity", "Serial" and "Binaryfile"; "Maxspeed" is never written.
bool save_comm_settings(const std::string& settings_path);
