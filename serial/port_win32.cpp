// The serial device on Windows: a COM port through the comm API, opened for overlapped I/O so
// that no read or write ever blocks the thread, and so that a wait can sleep on an event that
// the port signals when bytes arrive.
//
// The error bits of port_backend.h share their names and values with the system's own, so that
// header comes first and the system's later definitions agree with it.
#include "port_backend.h"

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>

#include "base/windows_text.h"
#include "overlapped_win32.h"

namespace {

constexpr std::string_view DEVICE_NAMESPACE = "\\\\.\\";
// A write waits for a stuck device at most this long on top of the time the bytes take on the
// line, so that a wedged adapter ends in a missing answer instead of a hang.
constexpr DWORD WRITE_MARGIN_MS = 2000;
constexpr DWORD BITS_PER_BYTE = 10;  // start, eight data (or seven and parity), stop
constexpr DWORD READ_CHUNK = 256;

PortError open_error(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
            return {PortFault::missing, "no such port", {}};
        // A COM port opens for one program at a time: a denied open means that another one
        // holds it.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return port_busy({});
        default:
            return {PortFault::other, windows_text(error), {}};
    }
}

PortError refused_by_system(std::string_view config_text, DWORD error) {
    return settings_refused(config_text, error != ERROR_SUCCESS ? windows_text(error) : "");
}

// "COM7" names the device "\\.\COM7", the only form that reaches COM10 and above.
std::string device_path(const std::string& device) {
    if (device.starts_with(DEVICE_NAMESPACE)) {
        return device;
    }
    return std::string(DEVICE_NAMESPACE) + device;
}

class WindowsPort : public PortBackend {
  public:
    ~WindowsPort() override { close(); }

    PortError open(const std::string& device, std::uint16_t rx_queue,
                   std::uint16_t tx_queue) override {
        close();
        if (!io_.valid()) {
            return open_error(GetLastError());
        }
        // No sharing: a port that another program holds is refused here, and no other program
        // gets it while we hold it.
        handle_ = CreateFileA(device_path(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            return open_error(GetLastError());
        }
        if (GetFileType(handle_) != FILE_TYPE_CHAR) {
            close();
            return {PortFault::not_a_port, "not a serial port", {}};
        }
        if (SetupComm(handle_, rx_queue, tx_queue) == 0 || SetCommMask(handle_, EV_RXCHAR) == 0 ||
            !set_timeouts(0)) {
            const DWORD error = GetLastError();
            close();
            return open_error(error);
        }
        gone_ = false;
        received_.clear();
        PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
        return {};
    }

    PortError configure(std::string_view config_text, std::vector<std::string>&) override {
        if (!usable()) {
            return refused_by_system(config_text, ERROR_SUCCESS);
        }
        DCB block{};
        block.DCBlength = sizeof block;
        if (BuildCommDCBA(std::string(config_text).c_str(), &block) == 0) {
            return refused_by_system(config_text, GetLastError());
        }
        // The system takes no other mode than binary; parity is checked whenever it is sent, so
        // that a damaged byte is reported.
        block.fBinary = TRUE;
        block.fParity = block.Parity != NOPARITY ? TRUE : FALSE;
        if (SetCommState(handle_, &block) == 0 || !set_timeouts(block.BaudRate)) {
            return refused_by_system(config_text, GetLastError());
        }
        return {};
    }

    void flush_tx() override {
        if (usable()) {
            PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
        }
    }

    void flush_rx() override {
        if (usable()) {
            PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR);
        }
        received_.clear();
    }

    int write(const std::uint8_t* bytes, std::uint16_t length) override {
        if (!usable()) {
            return -1;
        }
        DWORD written = 0;
        const BOOL started = WriteFile(handle_, bytes, length, nullptr, io_.begin());
        if (!io_.finish(handle_, started, written)) {
            mark_gone();
            return -1;
        }
        return static_cast<int>(written);
    }

    int read_byte(std::uint8_t& byte) override {
        if (received_.empty()) {
            fill();
        }
        if (received_.empty()) {
            return 0;
        }
        byte = received_.front();
        received_.pop_front();
        return 1;
    }

    std::uint16_t status(std::uint16_t* pending) override {
        std::size_t count = received_.size();
        std::uint16_t word = 0;
        if (usable()) {
            DWORD in_device = 0;
            word = clear_errors(in_device);
            count += in_device;
            // Nothing waits: arm the arrival event for the wait that will follow, then look once
            // more, since bytes that came just before the arming may not signal it.
            if (count == 0 && usable() && arrival_.arm(handle_)) {
                word |= clear_errors(in_device);
                count += in_device;
                if (count > 0) {
                    arrival_.signal();
                }
            }
        }
        if (pending != nullptr) {
            *pending = static_cast<std::uint16_t>(count > 0xFFFF ? 0xFFFF : count);
        }
        return word;
    }

    void close() override {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return;
        }
        arrival_.cancel(handle_);
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        received_.clear();
    }

    // The value of the event that bytes arriving signal (handles fit in 32 bits, as the system
    // promises for every kernel handle); -1 when there is nothing to wait for.
    int wait_fd() const override {
        const HANDLE wake = arrival_.wake();
        return usable() && wake != nullptr ? static_cast<int>(HandleToLong(wake)) : -1;
    }

    bool gone() const override { return handle_ != INVALID_HANDLE_VALUE && gone_; }

  private:
    bool usable() const { return handle_ != INVALID_HANDLE_VALUE && !gone_; }

    // Reads return at once with what the port holds; a write may take the time its bytes need on
    // the line and the margin.
    bool set_timeouts(DWORD baud_rate) {
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.WriteTotalTimeoutMultiplier =
            baud_rate > 0 ? (BITS_PER_BYTE * 1000 + baud_rate - 1) / baud_rate : 0;
        timeouts.WriteTotalTimeoutConstant = WRITE_MARGIN_MS;
        return SetCommTimeouts(handle_, &timeouts) != 0;
    }

    // A device that vanished (an adapter pulled out) fails every call from then on; from here on
    // it is silent, so that the waits sleep until their deadline instead of spinning on it. What
    // arrived before it went is still handed out.
    void mark_gone() { gone_ = true; }

    std::uint16_t clear_errors(DWORD& in_device) {
        DWORD errors = 0;
        COMSTAT comstat{};
        if (ClearCommError(handle_, &errors, &comstat) == 0) {
            mark_gone();
            in_device = 0;
            return 0;
        }
        in_device = comstat.cbInQue;
        return static_cast<std::uint16_t>(errors);
    }

    // Moves what the device has into the receive buffer.
    void fill() {
        if (!usable()) {
            return;
        }
        std::uint8_t chunk[READ_CHUNK];
        DWORD got = 0;
        const BOOL started = ReadFile(handle_, chunk, sizeof chunk, nullptr, io_.begin());
        if (!io_.finish(handle_, started, got)) {
            mark_gone();
            return;
        }
        received_.insert(received_.end(), chunk, chunk + got);
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool gone_ = false;
    Overlapped io_;  // reads and writes
    ArrivalWait arrival_;
    std::deque<std::uint8_t> received_;
};

}  // namespace

std::unique_ptr<PortBackend> make_system_port() {
    return std::make_unique<WindowsPort>();
}
