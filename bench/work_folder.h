#pragma once

#include <string>

// A fresh folder of a benchmark's own under the system's temporary folder, named NAME-XXXXXX;
// empty when none can be made.
std::string make_work_folder(const std::string& name);
