/*
 * Refusals gather in one global list, which load_settings empties before reading anything.
 */
#include "refused_values.h"

#include <utility>

std::vector<RefusedValue> refused_values;

void refuse_value(RefusedValue refused) {
    refused_values.push_back(std::move(refused));
}
