#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The terminal's end of a line: a serial device, or the master of a pseudo-terminal whose
// slave the PC opens. All the POSIX of the terminal and of the simulated line is here.
struct LineEnd {
    int fd = -1;
    int kept_slave = -1;  // held open so that the PC closing the slave never hangs us up
    std::string slave_path;
};

// Opens an existing device (or a pseudo-terminal slave) in raw mode at `baud`; close_line sets
// it back as it was.
bool open_device_line(const std::string& path, int baud, LineEnd& line, std::string& error);
// Creates a pseudo-terminal pair whose slave is raw from the start: a fresh slave echoes, which
// would send the PC's own bytes back before it has set the line up.
bool open_pty_line(LineEnd& line, std::string& error);
void close_line(LineEnd& line);

struct LineWait {
    int fd;
    bool want_read;
    bool want_write;
    bool readable = false;
    bool writable = false;
    bool gone = false;  // hung up or failed
};
// Blocks until one of the waits is satisfied or `timeout_ns` has passed (negative: no limit).
void wait_lines(LineWait* waits, int count, std::int64_t timeout_ns);

// Bytes read (0 when none are waiting), or -1 when the line is gone.
long read_line(int fd, std::uint8_t* buffer, std::size_t size);
// Bytes written (0 when the line cannot take more now), or -1 when the line is gone.
long write_line(int fd, const std::uint8_t* bytes, std::size_t count);
// Writes everything, waiting for room as needed; false when the line is gone.
bool write_all(int fd, const std::uint8_t* bytes, std::size_t count);
// Waits, at most `most_ms`, until what was written has left: out of the device, or read by
// the program at the slave's end.
void drain_line(const LineEnd& line, int most_ms);
