// ostrel-terminal serving a network port: each connection is one transfer, and a PC that does not
// call is sent the offered file.
#include <gtest/gtest.h>

#include "process.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

TEST(ServedTerminal, TakesASendAndOffersItsFileToAReceiveEachOnAConnection) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "terminal");
    std::filesystem::create_directory(dir / "received");
    dir.write("OFFER.DAT", STOCK);
    dir.write("OFFER.FLD", "fields 6 20 5\r\n");
    dir.write("STOCK.DAT", STOCK);
    Background terminal({program_path("ostrel-terminal"), "--listen", "127.0.0.1:0", "--count", "2",
                         "receive", "--dir", dir / "terminal", "--offer", dir / "OFFER.DAT",
                         "--offer-after", "300"});
    const std::string url = terminal.read_line(10000);
    ASSERT_TRUE(url.starts_with("socket://127.0.0.1:")) << url;
    const std::vector<std::string> line = {"--port", url, "--settings", dir / "ostrel.ini"};

    std::vector<std::string> send = {program_path("ostrel"), "send", dir / "STOCK.DAT", "--fields",
                                     "6,20,5"};
    send.insert(send.end(), line.begin(), line.end());
    std::vector<std::string> receive = {program_path("ostrel"), "receive", dir / "received"};
    receive.insert(receive.end(), line.begin(), line.end());
    const Finished sent = run_program(send);
    const Finished received = run_program(receive);

    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(dir.read("terminal/STOCK.DAT"), STOCK);
    EXPECT_EQ(dir.read("received/OFFER.DAT"), STOCK);
    EXPECT_EQ(terminal.wait().status, 0);
}

TEST(ServedTerminal, RefusesAnAddressOtherThanLoopback) {
    const TempDir dir;
    const Finished refused = run_program({program_path("ostrel-terminal"), "--listen", "0.0.0.0:0",
                                          "receive", "--dir", dir.path().string()});
    EXPECT_EQ(refused.status, 64);
    EXPECT_EQ(refused.err,
              "ostrel-terminal: --listen 0.0.0.0:0: not a loopback address: the simulated "
              "terminal serves this machine only; give 127.0.0.1:PORT (0 takes a free port)\n");
}

}  // namespace
