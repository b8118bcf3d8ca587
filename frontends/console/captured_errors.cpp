#include "captured_errors.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

CapturedErrors::CapturedErrors() {
    int ends[2];
    std::cerr.flush();
    std::fflush(stderr);
    if (!open_error_pipe(ends)) {
        return;
    }
    saved_ = dup(STDERR_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    read_end_ = ends[0];
}

CapturedErrors::~CapturedErrors() {
    take();
}

std::string CapturedErrors::take() {
    if (read_end_ < 0) {
        return {};
    }
    std::cerr.flush();
    std::fflush(stderr);
    // Standard error back first: the pipe's only writer is gone, and its end can be read to the
    // end.
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    } else {
        // A service's standard error was nothing to begin with.
        close(STDERR_FILENO);
    }
    std::string text;
    char buffer[512];
    for (;;) {
        const auto count = read(read_end_, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(read_end_);
    read_end_ = -1;
    saved_ = -1;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}
