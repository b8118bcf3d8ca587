#pragma once

#include <string>
#include <vector>

// A value of the settings file that its reader refused, so that the program uses its built-in
// value instead; `ostrel settings` tells of each.
struct RefusedValue {
    std::string section;
    std::string key;
    std::string value;    // as the file holds it
    std::string rule;     // what the value must be
    std::string instead;  // what is used in its place
};

// The refusals of the last load_settings, in the order met.
extern std::vector<RefusedValue> refused_values;

void refuse_value(RefusedValue refused);
