#pragma once

#include <CLI/CLI.hpp>

// `ostrel export FILE` and `ostrel import CSV -o FILE`; the exit status lands in *status.
void add_data_commands(CLI::App& app, int& status);
