// stop_and_wait_floor: the least a stop-and-wait exchange costs over a pseudo-terminal pair. One
// process writes a text and waits for a one-byte answer, COUNT times; the other, on the far end,
// reads each text whole by its length and answers it at once. Nothing is checked or stored, so
// its time is the floor of any transfer that waits for an answer to every text, as the protocol
// does, between two programs over a pseudo-terminal.
//   stop_and_wait_floor COUNT TEXT_LENGTH [--texts-from slave|master]
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <vector>

#include "bench/raw_mode.h"

namespace {

constexpr std::uint8_t ANSWER = 0x06;

bool read_exactly(int fd, std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t got = read(fd, bytes, count);
        if (got <= 0) {
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool answer_texts(int fd, long count, std::size_t length) {
    std::vector<std::uint8_t> text(length);
    for (long i = 0; i < count; ++i) {
        if (!read_exactly(fd, text.data(), length) || write(fd, &ANSWER, 1) != 1) {
            return false;
        }
    }
    return true;
}

bool send_texts(int fd, long count, std::size_t length) {
    const std::vector<std::uint8_t> text(length, 'R');
    for (long i = 0; i < count; ++i) {
        std::uint8_t answer = 0;
        if (write(fd, text.data(), length) != static_cast<ssize_t>(length) ||
            !read_exactly(fd, &answer, 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long count = 0;
    std::size_t length = 0;
    std::string texts_from = "slave";
    CLI::App app("A text and a one-byte answer, COUNT times, over a pseudo-terminal pair",
                 "stop_and_wait_floor");
    app.add_option("COUNT", count)->required()->check(CLI::NonNegativeNumber);
    app.add_option("TEXT_LENGTH", length)->required()->check(CLI::Range(1, 4096));
    app.add_option("--texts-from", texts_from, "The end that writes the texts")
        ->check(CLI::IsMember({"slave", "master"}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || !make_raw_blocking(slave)) {
        return 1;
    }
    const bool from_slave = texts_from == "slave";
    const pid_t answerer = fork();
    if (answerer < 0) {
        return 1;
    }
    if (answerer == 0) {
        close(from_slave ? slave : master);
        const int end = from_slave ? master : slave;
        const bool answered = answer_texts(end, count, length);
        // Closing a side of the pair hangs the other up, which may lose the last answer before it
        // is read: the answerer waits for the writer to close first.
        std::uint8_t ignored;
        while (answered && read(end, &ignored, 1) > 0) {
        }
        return answered ? 0 : 1;
    }
    close(from_slave ? master : slave);
    const bool sent = send_texts(from_slave ? slave : master, count, length);
    close(from_slave ? slave : master);
    int status = 0;
    waitpid(answerer, &status, 0);
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
