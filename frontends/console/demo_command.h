#pragma once

#include <CLI/CLI.hpp>

// `ostrel demo`: a send and a receive against the simulated terminal, no hardware needed.
void add_demo_command(CLI::App& app, int& status);
