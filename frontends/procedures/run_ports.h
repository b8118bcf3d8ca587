#pragma once

#include <string>

// A port that means another device for this run only (the demo's simulated terminal): the
// settings file goes on naming the device it had.
void map_port_for_run(int index, const std::string& device);
// Before the settings are saved: the ports mapped for this run get their own devices back.
void restore_run_ports();
