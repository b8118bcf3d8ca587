#pragma once

#include <CLI/CLI.hpp>

// `ostrel settings` and `ostrel ports`: what a transfer would use, and what this machine has.
void add_info_commands(CLI::App& app, int& status);
