#pragma once

#include <QIcon>
#include <string>

#include "frontends/procedures/resource_script.h"

// The resource script built into the program, read once at start-up.
bool load_program_resources(std::string& error);
const ResourceScript& program_resources();

// The icon a resource script names, drawn from the picture built in beside the script.
QIcon program_icon();
