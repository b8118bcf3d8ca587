// bare_answerer: the least a receiving PC can do on the line. Answers the terminal's ENQ, its
// heading, each data text and its EOT with ACK as soon as the expected count of bytes has come,
// and checks nothing. Run against the simulated terminal through the simulated line, it shows
// what the line and the terminal cost by themselves, beside what ostrel adds to them.
//   bare_answerer DEVICE RECORDS HEADING_LENGTH TEXT_LENGTH
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>

#include "bench/raw_mode.h"

namespace {

constexpr std::uint8_t ACK = 0x06;
constexpr long CONTROL_LENGTH = 1;  // ENQ and EOT

}  // namespace

int main(int argc, char** argv) {
    std::string device;
    long records = 0;
    long heading_length = 0;
    long text_length = 0;
    CLI::App app("Answers every text with ACK by its length alone", "bare_answerer");
    app.add_option("DEVICE", device)->required();
    app.add_option("RECORDS", records)->required()->check(CLI::NonNegativeNumber);
    app.add_option("HEADING_LENGTH", heading_length)->required()->check(CLI::PositiveNumber);
    app.add_option("TEXT_LENGTH", text_length)->required()->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || !make_raw_blocking(fd)) {
        return 1;
    }
    // ENQ, the heading, the data texts and EOT, each answered once it is whole.
    const long answers = records + 3;
    long answered = 0;
    long waiting = 0;
    std::uint8_t buffer[512];
    while (answered < answers) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return 1;
        }
        waiting += got;
        const long due = answered == 0            ? CONTROL_LENGTH
                         : answered == 1          ? heading_length
                         : answered < answers - 1 ? text_length
                                                  : CONTROL_LENGTH;
        if (waiting >= due) {
            waiting -= due;
            ++answered;
            if (write(fd, &ACK, 1) != 1) {
                return 1;
            }
        }
    }
    close(fd);
    return 0;
}
