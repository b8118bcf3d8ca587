#pragma once

#include <string>

// File > View: the Open dialog, then the data file's records in a table by the field lengths a
// send would use (its .FLD, else the Field Length dialog), which the user can export to CSV.
void view_menu_command();

// The name of the CSV file beside a data file: its base name with the extension ".CSV".
std::string csv_name_beside(const std::string& path);
