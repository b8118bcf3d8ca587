// The serial device on POSIX systems: termios over a device path (a UART, a USB adapter or a
// pseudo-terminal's slave side), read without blocking and watched with poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <string_view>

#include "custom_baud.h"
#include "line_settings.h"
#include "mark_decoder.h"
#include "port_backend.h"
#include "posix_open_error.h"
#include "sysfs_devices_posix.h"

#if defined(TIOCGICOUNT) || defined(TIOCGSERIAL)
#include <linux/serial.h>
#endif

namespace {

struct BaudEntry {
    std::uint32_t rate;
    speed_t speed;
};

// B0 (hang up) is no rate of the table: it marks a rate that termios has no constant for on
// this system, which is set through the driver's interface for other rates instead.
constexpr speed_t NO_CONSTANT = B0;
#ifdef B7200
constexpr speed_t SPEED_7200 = B7200;
#else
constexpr speed_t SPEED_7200 = NO_CONSTANT;
#endif
#ifdef B14400
constexpr speed_t SPEED_14400 = B14400;
#else
constexpr speed_t SPEED_14400 = NO_CONSTANT;
#endif

constexpr BaudEntry BAUD_RATES[] = {
    {300, B300},     {600, B600},        {1200, B1200},   {2400, B2400},
    {4800, B4800},   {7200, SPEED_7200}, {9600, B9600},   {14400, SPEED_14400},
    {19200, B19200}, {38400, B38400},    {57600, B57600}, {115200, B115200},
};

#ifdef CRTSCTS
constexpr tcflag_t HARDWARE_FLOW = CRTSCTS;
#else
constexpr tcflag_t HARDWARE_FLOW = 0;
#endif

#ifdef CIBAUD
// Linux keeps a separate input rate here; zero means "as the output rate". A rate set through the
// driver's interface for other rates leaves its own value, which a listed rate must clear.
constexpr tcflag_t INPUT_SPEED = CIBAUD;
#else
constexpr tcflag_t INPUT_SPEED = 0;
#endif

// The fields configure() sets, and so the fields it reads back.
constexpr tcflag_t IFLAG_SET = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                               IXOFF | IXANY | INPCK | IGNPAR;
constexpr tcflag_t OFLAG_SET = OPOST;
constexpr tcflag_t LFLAG_SET = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t CFLAG_CHARACTER = CSIZE | PARENB | PARODD;
constexpr tcflag_t CFLAG_SET = CFLAG_CHARACTER | CSTOPB | CLOCAL | CREAD | HARDWARE_FLOW;

// A write waits for a stuck device at most this long on top of the time the bytes take on the
// line, so that a wedged adapter ends in a missing answer instead of a hang.
constexpr long WRITE_MARGIN_MS = 2000;
// More than the receive queue holds: one read takes all that the device has, a whole text.
constexpr std::size_t READ_CHUNK = 1024;
constexpr std::string_view PSEUDO_TERMINAL_DIR = "/dev/pts/";

bool find_speed(std::uint32_t rate, speed_t& speed) {
    for (const BaudEntry& entry : BAUD_RATES) {
        if (entry.rate == rate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

// A pseudo-terminal carries bytes, not characters on a line: the kernel keeps it at eight bits
// without parity whatever is asked, which must not count as a refused setting.
bool is_pseudo_terminal(int fd) {
    const char* name = ttyname(fd);
    return name != nullptr && std::string_view(name).starts_with(PSEUDO_TERMINAL_DIR);
}

bool same_settings(const termios& wanted, const termios& got, bool pseudo_terminal) {
    const tcflag_t cflag_checked = pseudo_terminal ? CFLAG_SET & ~CFLAG_CHARACTER : CFLAG_SET;
    return (wanted.c_iflag & IFLAG_SET) == (got.c_iflag & IFLAG_SET) &&
           (wanted.c_oflag & OFLAG_SET) == (got.c_oflag & OFLAG_SET) &&
           (wanted.c_lflag & LFLAG_SET) == (got.c_lflag & LFLAG_SET) &&
           (wanted.c_cflag & cflag_checked) == (got.c_cflag & cflag_checked) &&
           wanted.c_cc[VMIN] == got.c_cc[VMIN] && wanted.c_cc[VTIME] == got.c_cc[VTIME] &&
           cfgetispeed(&wanted) == cfgetispeed(&got) && cfgetospeed(&wanted) == cfgetospeed(&got);
}

void make_raw(termios& t, const LineSettings& line) {
    t.c_iflag &= ~IFLAG_SET;
    // A break would otherwise come in as a 0x00 byte in the middle of a text.
    t.c_iflag |= IGNBRK;
    if (line.parity != 'n') {
        t.c_iflag |= INPCK | PARMRK;
    }
    t.c_oflag &= ~OFLAG_SET;
    t.c_lflag &= ~LFLAG_SET;
    t.c_cflag &= ~(CFLAG_SET | INPUT_SPEED);
    t.c_cflag |= CLOCAL | CREAD | (line.data_bits == 7 ? CS7 : CS8);
    if (line.parity != 'n') {
        t.c_cflag |= PARENB | (line.parity == 'o' ? PARODD : 0);
    }
    if (line.stop_bits == 2) {
        t.c_cflag |= CSTOPB;
    }
    // The descriptor does not block; VMIN 1 makes a read of an empty device fail with EAGAIN
    // instead of giving the 0 bytes that also mean a hang-up, so that no poll must come first.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

// The error counters of the UART driver, where the system keeps them: they tell overruns, which
// the in-band marking does not show, and frame from parity errors.
#ifdef TIOCGICOUNT
struct ErrorCounts {
    int frame = 0;
    int parity = 0;
    int overrun = 0;
};

bool read_error_counts(int fd, ErrorCounts& counts) {
    serial_icounter_struct icount{};
    if (ioctl(fd, TIOCGICOUNT, &icount) != 0) {
        return false;
    }
    counts = {icount.frame, icount.parity, icount.overrun + icount.buf_overrun};
    return true;
}

std::uint16_t error_bits_between(const ErrorCounts& before, const ErrorCounts& after) {
    std::uint16_t bits = 0;
    if (after.frame != before.frame) {
        bits |= CE_FRAME;
    }
    if (after.parity != before.parity) {
        bits |= CE_RXPARITY;
    }
    if (after.overrun != before.overrun) {
        bits |= CE_OVERRUN;
    }
    return bits;
}
#else
struct ErrorCounts {};
bool read_error_counts(int, ErrorCounts&) {
    return false;
}
std::uint16_t error_bits_between(const ErrorCounts&, const ErrorCounts&) {
    return 0;
}
#endif

// A stop-and-wait protocol pays the adapter's receive latency once per text and once per answer:
// USB-serial chips hold received bytes up to 16 ms by default, which at 115200 baud adds about
// 70 % to the time of a 254-byte record. Drivers that know the low-latency flag hand bytes over at
// once; the others (a pseudo-terminal among them) refuse the request, and the port runs as it is.
#ifdef TIOCGSERIAL
// true when the flag was off and the driver took it, so that closing must turn it off again.
bool request_low_latency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return false;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

void drop_low_latency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags &= ~ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
}
#else
bool request_low_latency(int) {
    return false;
}
void drop_low_latency(int) {}
#endif

class PosixPort : public PortBackend {
  public:
    ~PosixPort() override { close(); }

    PortError open(const std::string& device, std::uint16_t rx_queue, std::uint16_t) override {
        close();
        device_ = device;
        identity_.clear();
        // Not inherited: a program that runs after a receive must not hold the port, nor its lock.
        fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            return open_error(device, errno);
        }
        // Both locks: flock keeps out the programs that cooperate (and root, whom TIOCEXCL does
        // not stop); TIOCEXCL keeps out every other program that opens the device.
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            return release_after(device, errno == EWOULDBLOCK ? EBUSY : errno);
        }
        if (tcgetattr(fd_, &saved_) != 0 || ioctl(fd_, TIOCEXCL) != 0) {
            return release_after(device, errno);
        }
        // termios does not carry a rate it has no constant for: that one is kept apart.
        saved_rate_ = read_custom_baud(fd_);
        exclusive_ = true;
        gone_ = false;
        low_latency_set_ = request_low_latency(fd_);
        rx_limit_ = rx_queue;
        received_.clear();
        decoder_ = {};
        errors_ = 0;
        marking_ = false;
        have_counts_ = read_error_counts(fd_, counts_);
        identity_ = device_identity(device);
        return {};
    }

    PortError configure(std::string_view config_text, std::vector<std::string>&) override {
        LineSettings line;
        speed_t speed;
        if (!usable() || !parse_line_settings(config_text, line) ||
            !find_speed(line.baud_rate, speed)) {
            return refused_by_system(config_text, 0);
        }
        termios wanted;
        if (tcgetattr(fd_, &wanted) != 0) {
            return refused_by_system(config_text, errno);
        }
        make_raw(wanted, line);
        if (speed != NO_CONSTANT &&
            (cfsetispeed(&wanted, speed) != 0 || cfsetospeed(&wanted, speed) != 0)) {
            return refused_by_system(config_text, errno);
        }
        // tcsetattr succeeds when any part of the request was applied: only the read-back
        // tells whether the device took all of it.
        termios got;
        if (tcsetattr(fd_, TCSANOW, &wanted) != 0 || tcgetattr(fd_, &got) != 0) {
            return refused_by_system(config_text, errno);
        }
        if (!same_settings(wanted, got, is_pseudo_terminal(fd_))) {
            return refused_by_system(config_text, 0);
        }
        if (speed == NO_CONSTANT &&
            (!set_custom_baud(fd_, line.baud_rate) || read_custom_baud(fd_) != line.baud_rate)) {
            return refused_by_system(config_text, 0);
        }
        marking_ = (got.c_iflag & PARMRK) != 0;
        baud_rate_ = line.baud_rate;
        return {};
    }

    void flush_tx() override {
        if (usable()) {
            tcflush(fd_, TCOFLUSH);
        }
    }

    void flush_rx() override {
        if (usable()) {
            tcflush(fd_, TCIFLUSH);
        }
        received_.clear();
        decoder_ = {};
    }

    int write(const std::uint8_t* bytes, std::uint16_t length) override {
        if (!usable()) {
            return -1;
        }
        const auto deadline = std::chrono::steady_clock::now() + write_allowance(length);
        std::uint16_t sent = 0;
        while (sent < length) {
            const ssize_t written = ::write(fd_, bytes + sent, length - sent);
            if (written > 0) {
                sent = static_cast<std::uint16_t>(sent + written);
                continue;
            }
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                mark_gone();
                return -1;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            pollfd watch{fd_, POLLOUT, 0};
            const int ready = poll(&watch, 1, static_cast<int>(left.count()));
            if (ready > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                mark_gone();
                return -1;
            }
        }
        return sent;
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
        read_since_status_ = true;
        return 1;
    }

    std::uint16_t status(std::uint16_t* pending) override {
        // The receive driver asks before every byte it reads. While bytes wait here and the last
        // answer was followed by a read, this one needs no system call: asking the device each
        // time cost two calls a byte. Nor does the first query after the reads have emptied both
        // this buffer and the device: its caller waits on the descriptor next, which wakes at once
        // for bytes that came meanwhile. A query after an empty answer, or a second one without a
        // read between (a caller waiting for more), looks at the device.
        const bool from_buffer = read_since_status_ && (!received_.empty() || drained_);
        read_since_status_ = false;
        if (received_.empty()) {
            drained_ = false;
        }
        if (!from_buffer) {
            fill();
        }
        std::uint16_t word = errors_;
        errors_ = 0;
        ErrorCounts now;
        if (!from_buffer && have_counts_ && usable() && read_error_counts(fd_, now)) {
            word |= error_bits_between(counts_, now);
            counts_ = now;
        }
        if (pending != nullptr) {
            std::size_t count = received_.size();
            // Only a full buffer leaves bytes behind in the device: fill() empties it otherwise.
            int in_device = 0;
            if (!from_buffer && count >= rx_limit_ && usable() &&
                ioctl(fd_, FIONREAD, &in_device) == 0 && in_device > 0) {
                count += static_cast<std::size_t>(in_device);
            }
            *pending = static_cast<std::uint16_t>(count > 0xFFFF ? 0xFFFF : count);
        }
        return word;
    }

    void close() override {
        if (fd_ < 0) {
            return;
        }
        if (!gone_) {
            tcsetattr(fd_, TCSANOW, &saved_);
            if (saved_rate_ != 0 && read_custom_baud(fd_) != saved_rate_) {
                set_custom_baud(fd_, saved_rate_);
            }
            if (low_latency_set_) {
                drop_low_latency(fd_);
            }
        }
        release();
    }

    int wait_fd() const override { return usable() ? fd_ : -1; }
    bool gone() const override { return fd_ >= 0 && gone_ && received_.empty(); }
    std::string identity() const override { return identity_; }
    // A link to a pseudo-terminal (a test's, a simulator's) is made again by whoever made it; the
    // pair's own name, once freed, belongs to the next pair, maybe someone's login.
    bool may_return() const override {
        return !std::string_view(device_).starts_with(PSEUDO_TERMINAL_DIR);
    }

  private:
    bool usable() const { return fd_ >= 0 && !gone_; }

    // The descriptor of a failed open is given back before the cause is looked for, so that the
    // lock's holder is not this program.
    PortError release_after(const std::string& device, int error_number) {
        release();
        return open_error(device, error_number);
    }

    // The exclusive flag belongs to the device, not to our descriptor: while another descriptor
    // stays open (the simulated terminal keeps one of a pseudo-terminal's slave) it would outlive
    // our close and refuse the next open. Closing the descriptor drops the flock.
    void release() {
        if (exclusive_) {
            ioctl(fd_, TIOCNXCL);
        }
        ::close(fd_);
        fd_ = -1;
        exclusive_ = false;
        received_.clear();
    }

    // A device that vanished (an adapter pulled out, the far side of a pseudo-terminal closed)
    // stays readable for ever; from here on it is silent, so that the waits sleep until their
    // deadline instead of spinning on it. What arrived before it went is still handed out: the
    // peer's last answer often comes just before it hangs up.
    void mark_gone() {
        gone_ = true;
        decoder_ = {};
    }

    std::chrono::milliseconds write_allowance(std::uint16_t length) const {
        const long bits = static_cast<long>(length) * 10;
        const long line_ms = baud_rate_ > 0 ? bits * 1000 / static_cast<long>(baud_rate_) : 0;
        return std::chrono::milliseconds(line_ms + WRITE_MARGIN_MS);
    }

    // Moves what the device has into the receive buffer, up to the receive queue's size. The
    // device is read without a look first: with VMIN 1 a read of the empty device fails with
    // EAGAIN, while one that hung up gives no bytes or EIO.
    void fill() {
        drained_ = false;
        while (usable() && received_.size() < rx_limit_) {
            std::uint8_t chunk[READ_CHUNK];
            const std::size_t room = rx_limit_ - received_.size();
            const std::size_t wanted = room < sizeof chunk ? room : sizeof chunk;
            const ssize_t got = ::read(fd_, chunk, wanted);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                drained_ = true;
                return;
            }
            if (got <= 0) {
                mark_gone();
                return;
            }
            take(chunk, static_cast<std::size_t>(got));
            // Less than asked for: the device is empty, and asking again would only say so.
            if (static_cast<std::size_t>(got) < wanted) {
                drained_ = true;
                return;
            }
        }
    }

    void take(const std::uint8_t* bytes, std::size_t count) {
        if (!marking_) {
            received_.insert(received_.end(), bytes, bytes + count);
            return;
        }
        // The marking does not say which error it was; parity is what the device checks for.
        if (decode_marked(decoder_, bytes, count, received_)) {
            errors_ |= CE_RXPARITY;
        }
    }

    int fd_ = -1;
    std::string device_;    // as the last open was given it
    std::string identity_;  // of the device it opened
    bool exclusive_ = false;
    bool gone_ = false;
    bool low_latency_set_ = false;
    termios saved_{};
    std::uint32_t saved_rate_ = 0;
    std::uint32_t baud_rate_ = 0;
    std::size_t rx_limit_ = 0;
    std::deque<std::uint8_t> received_;
    bool read_since_status_ = false;
    bool drained_ = false;  // the last fill left the device empty
    MarkDecoder decoder_;
    bool marking_ = false;
    std::uint16_t errors_ = 0;
    bool have_counts_ = false;
    ErrorCounts counts_{};
};

}  // namespace

std::unique_ptr<PortBackend> make_system_port() {
    return std::make_unique<PosixPort>();
}
