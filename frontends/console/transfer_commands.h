#pragma once

#include <CLI/CLI.hpp>

// `ostrel send FILE` and `ostrel receive [PATH]`; the exit status lands in *status.
void add_transfer_commands(CLI::App& app, int& status);
