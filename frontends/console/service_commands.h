#pragma once

#include <CLI/CLI.hpp>

// `ostrel service install|remove|start|stop|list|run`: the loop of `receive --loop` as a service
// of Windows's service control manager, one per port.
void add_service_commands(CLI::App& app, int& status);
