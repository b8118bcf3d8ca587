#pragma once

#include <string>

// The settings file: the one that OSTREL_SETTINGS names when it is set; else "ostrel.ini" beside
// the executables when it is there already (a portable install); else "ostrel/ostrel.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, or ~/.config), or beside the executables when the
// user has none. The folder is created by the first save.
std::string default_settings_path(const std::string& executable_dir);

// The folder of the running executable; empty when the system does not tell.
std::string executable_dir();
