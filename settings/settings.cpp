/*
 * Defines the one shared settings object, which starts with the built-in values.
 */
#include "settings.h"

ProgramSettings settings;
