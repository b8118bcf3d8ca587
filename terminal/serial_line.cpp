#include "terminal/serial_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <map>

#include "terminal/stop_on_signals.h"

namespace {

struct BaudRate {
    int baud;
    speed_t speed;
};
constexpr BaudRate baud_rates[] = {
    {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

constexpr int DRAIN_STEP_MS = 10;

// The settings each open device had before the terminal made it raw, by descriptor.
std::map<int, termios> saved_settings;
// The queue counts as drained after five empty looks in a row, 10 ms apart.
constexpr int DRAIN_SETTLE_MS = 50;

bool speed_of(int baud, speed_t& speed) {
    for (const BaudRate& rate : baud_rates) {
        if (rate.baud == baud) {
            speed = rate.speed;
            return true;
        }
    }
    return false;
}

termios raw_settings(speed_t speed) {
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, speed);
    cfsetospeed(&raw, speed);
    return raw;
}

bool add_flags(int fd, int flags) {
    const int now = fcntl(fd, F_GETFL);
    return now >= 0 && fcntl(fd, F_SETFL, now | flags) == 0;
}

// Reads errno, so it must run before any cleanup call such as close can change it.
std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool is_gone(int error) {
    return error == EIO || error == ENXIO || error == EBADF || error == ENODEV;
}

}  // namespace

bool open_device_line(const std::string& path, int baud, LineEnd& line, std::string& error) {
    speed_t speed;
    if (!speed_of(baud, speed)) {
        error = "unsupported baud rate " + std::to_string(baud);
        return false;
    }
    // O_NONBLOCK also keeps the open itself from waiting for carrier, and O_NOCTTY keeps the line
    // from becoming the controlling terminal, whose hangup would signal the process.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot open " + path);
        return false;
    }
    termios before{};
    const termios settings = raw_settings(speed);
    if (tcgetattr(fd, &before) != 0 || tcsetattr(fd, TCSANOW, &settings) != 0) {
        error = failure("cannot set up " + path);
        close(fd);
        return false;
    }
    // Bytes that arrived before the raw settings took hold are dropped, so they cannot pass for
    // the start of a transfer.
    tcflush(fd, TCIOFLUSH);
    saved_settings[fd] = before;
    line = LineEnd{fd, -1, path};
    return true;
}

bool open_pty_line(LineEnd& line, std::string& error) {
    // The speed is nominal here: a pseudo-terminal does not pace its bytes by it.
    termios settings = raw_settings(B19200);
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, &settings, nullptr) != 0) {
        error = failure("cannot create a pseudo-terminal");
        return false;
    }
    const char* name = ptsname(master);
    if (name == nullptr || !add_flags(master, O_NONBLOCK) ||
        fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
        error = failure("cannot set up the pseudo-terminal");
        close(master);
        close(slave);
        return false;
    }
    line = LineEnd{master, slave, name};
    return true;
}

void close_line(LineEnd& line) {
    // Only devices have an entry. The settings go back while the descriptor is still open, and the
    // entry is erased because the system may give the same number to a later open.
    if (const auto saved = saved_settings.find(line.fd); saved != saved_settings.end()) {
        tcsetattr(line.fd, TCSANOW, &saved->second);
        saved_settings.erase(saved);
    }
    if (line.fd >= 0) {
        close(line.fd);
    }
    if (line.kept_slave >= 0) {
        close(line.kept_slave);
    }
    line = LineEnd{};
}

// Takes at most four waits; the extra place in the array is for the stop descriptor, which poll
// ignores when it is -1.
void wait_lines(LineWait* waits, int count, std::int64_t timeout_ns) {
    constexpr int MAX_WAITS = 4;
    pollfd fds[MAX_WAITS + 1];
    for (int i = 0; i < count; ++i) {
        const short events = static_cast<short>((waits[i].want_read ? POLLIN : 0) |
                                                (waits[i].want_write ? POLLOUT : 0));
        fds[i] = {waits[i].fd, events, 0};
    }
    // A stop ends every wait; the waits themselves stay unsatisfied.
    fds[count] = {stop_fd(), POLLIN, 0};
    timespec limit{};
    if (timeout_ns >= 0) {
        limit.tv_sec = static_cast<time_t>(timeout_ns / 1'000'000'000);
        limit.tv_nsec = static_cast<long>(timeout_ns % 1'000'000'000);
    }
    // On a timeout or an interrupting signal the result is not positive, so every wait comes back
    // unsatisfied and the caller has to look again.
    const int ready =
        ppoll(fds, static_cast<nfds_t>(count + 1), timeout_ns >= 0 ? &limit : nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const short seen = ready > 0 ? fds[i].revents : 0;
        waits[i].readable = (seen & POLLIN) != 0;
        waits[i].writable = (seen & POLLOUT) != 0;
        // poll reports these conditions without being asked, so a wait that wants neither reading
        // nor writing still learns of a hangup.
        waits[i].gone = (seen & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
}

long read_line(int fd, std::uint8_t* buffer, std::size_t size) {
    const ssize_t count = read(fd, buffer, size);
    if (count > 0) {
        return count;
    }
    // A non-blocking read with nothing waiting fails with EAGAIN, so a count of 0 means a hangup.
    // It is tested first because errno is only meaningful after a failure.
    if (count == 0 || is_gone(errno)) {
        return -1;
    }
    return 0;
}

long write_line(int fd, const std::uint8_t* bytes, std::size_t count) {
    const ssize_t written = write(fd, bytes, count);
    if (written >= 0) {
        return written;
    }
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const long written = write_line(fd, bytes, count);
        if (written < 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        if (count > 0) {
            // The stop is looked at only when bytes are left over, so a short text that fits at
            // once, such as a final EOT, still goes out after a stop.
            if (stop_requested()) {
                return false;  // a PC that reads nothing more cannot hold the stop up
            }
            LineWait wait{fd, false, true};
            wait_lines(&wait, 1, -1);
        }
    }
    return true;
}

void drain_line(const LineEnd& line, int most_ms) {
    if (line.kept_slave < 0) {
        tcdrain(line.fd);
        return;
    }
    // Written bytes pass through a kernel buffer before the slave's reader sees them, so an
    // empty queue right after a write may only mean "not there yet": it must stay empty a while.
    int empty_for_ms = 0;
    for (int waited = 0; waited < most_ms && empty_for_ms < DRAIN_SETTLE_MS && !stop_requested();
         waited += DRAIN_STEP_MS) {
        int unread = 0;
        if (ioctl(line.kept_slave, FIONREAD, &unread) != 0) {
            return;
        }
        // Any unread byte starts the count again: looks that find 0, 0, 12 and 0 bytes give 10,
        // 20, 0 and 10 ms.
        empty_for_ms = unread == 0 ? empty_for_ms + DRAIN_STEP_MS : 0;
        usleep(DRAIN_STEP_MS * 1000);
    }
}
