// The terminal's end of a line on Windows: a COM port through the comm API, or a connection to
// the network port it serves. The runtime gives the port's handle a descriptor, so that the rest
// of the terminal holds a line as it does elsewhere.
#include <windows.h>
#include <winsock2.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <map>
#include <memory>

#include "serial/overlapped_win32.h"
#include "terminal/serial_line.h"
#include "terminal/socket_line_win32.h"

namespace {

constexpr const char* DEVICE_NAMESPACE = "\\\\.\\";
constexpr int MAX_WAITS = 4;
constexpr std::int64_t NANOS_PER_MILLI = 1'000'000;

struct CommLine {
    HANDLE handle = INVALID_HANDLE_VALUE;
    Overlapped io;  // reads and writes
    ArrivalWait arrival;
};

// The open lines by their descriptors.
std::map<int, std::unique_ptr<CommLine>> open_lines;

CommLine* line_of(int fd) {
    const auto found = open_lines.find(fd);
    return found == open_lines.end() ? nullptr : found->second.get();
}

std::string failure(const std::string& what) {
    return what + ": system error " + std::to_string(GetLastError());
}

// Eight data bits, no parity, one stop bit, no flow control: the bytes as they are.
bool set_up(HANDLE handle, int baud) {
    DCB block{};
    block.DCBlength = sizeof block;
    if (GetCommState(handle, &block) == 0) {
        return false;
    }
    block.BaudRate = static_cast<DWORD>(baud);
    block.ByteSize = 8;
    block.Parity = NOPARITY;
    block.StopBits = ONESTOPBIT;
    block.fBinary = TRUE;
    block.fParity = FALSE;
    block.fOutxCtsFlow = FALSE;
    block.fOutxDsrFlow = FALSE;
    block.fDtrControl = DTR_CONTROL_ENABLE;
    block.fRtsControl = RTS_CONTROL_ENABLE;
    block.fDsrSensitivity = FALSE;
    block.fOutX = FALSE;
    block.fInX = FALSE;
    block.fNull = FALSE;
    block.fAbortOnError = FALSE;
    // Reads return at once with what the port holds.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    return SetCommState(handle, &block) != 0 && SetCommTimeouts(handle, &timeouts) != 0 &&
           SetCommMask(handle, EV_RXCHAR) != 0 &&
           PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR) != 0;
}

// Bytes waiting in the port, or -1 when it is gone.
long waiting_bytes(CommLine& line) {
    DWORD errors = 0;
    COMSTAT comstat{};
    if (ClearCommError(line.handle, &errors, &comstat) == 0) {
        return -1;
    }
    return static_cast<long>(comstat.cbInQue);
}

// Whether any wait is satisfied now; fills in each one.
bool look(LineWait* waits, int count) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        LineWait& wait = waits[i];
        CommLine* line = line_of(wait.fd);
        const long waiting = is_socket_line(wait.fd) ? socket_waiting(wait.fd)
                             : line != nullptr       ? waiting_bytes(*line)
                                                     : -1;
        wait.gone = waiting < 0;
        wait.readable = wait.want_read && waiting > 0;
        // A write goes out whole, however long it takes.
        wait.writable = wait.want_write && !wait.gone;
        any = any || wait.gone || wait.readable || wait.writable;
    }
    return any;
}

}  // namespace

bool open_device_line(const std::string& path, int baud, LineEnd& line, std::string& error) {
    const std::string device = path.starts_with(DEVICE_NAMESPACE) ? path : DEVICE_NAMESPACE + path;
    HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = failure("cannot open " + path);
        return false;
    }
    if (!set_up(handle, baud)) {
        error = failure("cannot set up " + path);
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        error = "cannot open " + path + ": no descriptor left";
        CloseHandle(handle);
        return false;
    }
    auto comm = std::make_unique<CommLine>();
    comm->handle = handle;
    open_lines[fd] = std::move(comm);
    line = LineEnd{fd, -1, path};
    return true;
}

bool open_pty_line(LineEnd&, std::string& error) {
    error = "this system has no pseudo-terminals: give --device COMn";
    return false;
}

void close_line(LineEnd& line) {
    if (is_socket_line(line.fd)) {
        close_socket_line(line.fd);
        line = LineEnd{};
        return;
    }
    if (CommLine* comm = line_of(line.fd)) {
        comm->arrival.cancel(comm->handle);
        open_lines.erase(line.fd);
    }
    if (line.fd >= 0) {
        _close(line.fd);  // closes the handle too
    }
    line = LineEnd{};
}

void wait_lines(LineWait* waits, int count, std::int64_t timeout_ns) {
    if (look(waits, count)) {
        return;
    }
    HANDLE events[MAX_WAITS];
    DWORD armed = 0;
    for (int i = 0; i < count && armed < MAX_WAITS; ++i) {
        CommLine* line = line_of(waits[i].fd);
        if (waits[i].want_read && is_socket_line(waits[i].fd)) {
            events[armed++] = socket_wake(waits[i].fd);
        } else if (waits[i].want_read && line != nullptr && line->arrival.arm(line->handle)) {
            events[armed++] = line->arrival.wake();
        }
    }
    // Bytes that came while the waits were armed may not signal them.
    if (look(waits, count)) {
        return;
    }
    DWORD timeout = timeout_ns < 0
                        ? INFINITE
                        : static_cast<DWORD>(std::min<std::int64_t>(
                              (timeout_ns + NANOS_PER_MILLI - 1) / NANOS_PER_MILLI, INFINITE - 1));
    if (armed == 0) {
        Sleep(timeout);
    } else {
        WaitForMultipleObjects(armed, events, FALSE, timeout);
    }
    look(waits, count);
}

long read_line(int fd, std::uint8_t* buffer, std::size_t size) {
    if (is_socket_line(fd)) {
        return socket_read(fd, buffer, size);
    }
    CommLine* line = line_of(fd);
    if (line == nullptr) {
        return -1;
    }
    DWORD got = 0;
    const BOOL started =
        ReadFile(line->handle, buffer, static_cast<DWORD>(size), nullptr, line->io.begin());
    return line->io.finish(line->handle, started, got) ? static_cast<long>(got) : -1;
}

long write_line(int fd, const std::uint8_t* bytes, std::size_t count) {
    if (is_socket_line(fd)) {
        return socket_write(fd, bytes, count);
    }
    CommLine* line = line_of(fd);
    if (line == nullptr) {
        return -1;
    }
    DWORD written = 0;
    const BOOL started =
        WriteFile(line->handle, bytes, static_cast<DWORD>(count), nullptr, line->io.begin());
    return line->io.finish(line->handle, started, written) ? static_cast<long>(written) : -1;
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const long written = write_line(fd, bytes, count);
        if (written < 0) {
            return false;
        }
        if (written == 0) {
            Sleep(1);  // a connection whose buffer is full; a COM port writes all at once
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// The port's own flush returns once the transmit queue is empty.
void drain_line(const LineEnd& line, int) {
    if (CommLine* comm = line_of(line.fd)) {
        FlushFileBuffers(comm->handle);
    }
}
