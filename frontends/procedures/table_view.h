#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "frontends/procedures/platform.h"

// A data file's records in a read-only table, one column per field: a service of the front end
// like those of platform.h (the Qt layer's, the Win32 layer's, or the tests' recorder).
struct TableView {
    std::string caption;
    std::vector<std::string> headings;
    std::vector<int> widths;  // in characters: the lengths of the fields
    std::size_t rows = 0;
    std::function<std::string(std::size_t row, int column)> cell;
    // What the Export button does; the dialog that shows the table owns what it opens.
    std::function<void(Window dialog)> export_csv;
};

inline constexpr const char* TABLE_EXPORT_BUTTON = "&Export...";
inline constexpr const char* TABLE_CLOSE_BUTTON = "Close";

// Shows the table in a modal dialog over the owner; returns when the user has closed it.
void show_table(Window owner, const TableView& view);
