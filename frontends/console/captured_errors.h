#pragma once

#include <string>

// What the program writes on standard error meanwhile (a usage error, a settings file that
// cannot be read), kept to be told elsewhere: a service's standard error goes nowhere. Written
// into a pipe that holds far more than a few lines of text.
class CapturedErrors {
  public:
    CapturedErrors();
    ~CapturedErrors();
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    // What was written since, without the last line's end; standard error is its own again.
    std::string take();

  private:
    int saved_ = -1;  // standard error as it was
    int read_end_ = -1;
};

// A pipe of the system: false when none could be made.
bool open_error_pipe(int (&ends)[2]);
