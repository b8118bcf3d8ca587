#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the program knows beyond a result code: which file, folder or device, what the system
// said, and what to do. The layer that meets a failure notes its cause where it sets the result;
// the command hands the causes back with its result, and its report shows them after the result
// line.
struct Cause {
    std::string what;      // the file, folder, device or value concerned
    std::string cause;     // what went wrong, in the system's words where it has them
    std::string hint;      // what to do about it; may be empty
    bool warning = false;  // true of a command that succeeds as well
};

// The causes one transfer (or command) has noted, in the order noted.
class Causes {
  public:
    // The cause of the failure. Only the first counts: the same failure seen again further up
    // (a wait that gives up because the device went away) would only name it less exactly.
    void note(std::string_view what, std::string_view cause, std::string_view hint = {});
    // A fact the user should know whatever the result, such as bytes of the records not sent.
    void warn(std::string_view what, std::string_view cause, std::string_view hint = {});
    bool failure_noted() const { return failure_noted_; }

    // The causes a report of this result shows, in the order noted: a failure's cause and the
    // warnings, or the warnings alone after success. They are forgotten.
    std::vector<Cause> take(bool failed);

  private:
    std::vector<Cause> noted_;
    bool failure_noted_ = false;
};

// "WHAT: CAUSE; HINT", as every front end shows it.
std::string cause_text(const Cause& cause);

// The hint of a settings file that cannot be read.
inline constexpr const char* BUILT_IN_SETTINGS = "the built-in settings are used";
