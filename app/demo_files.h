#pragma once

#include <string>

// Writes the demo's sample files into a directory: STOCK.DAT with its STOCK.FLD, and DEMO.PD3.
void write_demo_files(const std::string& directory);
