#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the program knows beyond a result code: which file, folder or device, what the system
// said, and what to do. The layer that meets a failure notes its cause where it sets the result;
// the command's report shows it after the result line.
struct Cause {
    std::string what;      // the file, folder, device or value concerned
    std::string cause;     // what went wrong, in the system's words where it has them
    std::string hint;      // what to do about it; may be empty
    bool warning = false;  // true of a command that succeeds as well
};

struct CauseState {
    std::vector<Cause> noted;  // in the order noted
    bool failure_noted = false;
};
extern CauseState causes;

// The cause of the command's failure. Only the first counts: the same failure seen again further
// up (a wait that gives up because the device went away) would only name it less exactly.
void note_cause(std::string_view what, std::string_view cause, std::string_view hint = {});
// A fact the user should know whatever the result, such as bytes of the records not sent.
void note_warning(std::string_view what, std::string_view cause, std::string_view hint = {});

// "WHAT: CAUSE; HINT", as every front end shows it.
std::string cause_text(const Cause& cause);

// The causes a report of this result shows, in the order noted: a failure's cause and the
// warnings, or the warnings alone after success. They are forgotten.
std::vector<Cause> take_causes(bool failed);

// The hint of a settings file that cannot be read.
inline constexpr const char* BUILT_IN_SETTINGS = "the built-in settings are used";
