/*
 * Passes each log line straight to the installed front end.
 */
#include "log.h"

#include "frontend.h"

void log_append(std::string_view text) {
    frontend().log_line(text);
}
