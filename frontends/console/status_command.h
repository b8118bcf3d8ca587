#pragma once

#include <CLI/CLI.hpp>

// `ostrel status [LOG...] [--json]`: a site's ports as their transfer logs tell them.
void add_status_command(CLI::App& app, int& status);
