#include <gtest/gtest.h>

#include "base/usage.h"
#include "frontends/console/service_run.h"
#include "frontends/console/service_words.h"
#include "service_session.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* PORT = "socket://127.0.0.1:9";

ServiceRun service_into(const std::string& folder, const TempDir& dir) {
    ServiceRun run;
    run.name = "COM3-in";
    // A port that is the same device on every system; the folder ends the loop before it opens.
    run.receive.line.port = PORT;
    run.receive.line.settings_file = dir / "COM3-in.INI";
    run.receive.path = folder;
    return run;
}

// A service has no standard error: what its options' checks say there becomes its event.
TEST(ServiceRun, OptionsThatCannotBeUsedEndItWithTheirCauseAsAnEvent) {
    TempDir dir;
    ServiceRun run = service_into(dir.path().string(), dir);
    run.receive.extras.log = dir / "no such folder/transfers.log";
    RecordedSession session;

    EXPECT_EQ(serve(run, session), EXIT_USAGE);

    EXPECT_EQ(session.told, (std::vector<std::string>{"starting", "stopped 64"}));
    ASSERT_EQ(session.log.events.size(), 1u);
    const Event& event = session.log.events[0];
    EXPECT_EQ(event.event, ServiceEvent::not_started);
    EXPECT_EQ(event.port, PORT);
    EXPECT_TRUE(event.text.starts_with("ostrel: " + (dir / "no such folder/transfers.log") + ": "))
        << event.text;
    EXPECT_NE(event.text.find("give --log a file that you may write"), std::string::npos);
}

// The loop's own end, with its result and cause: the result is the service's exit code.
TEST(ServiceRun, TheResultThatEndsTheLoopEndsTheService) {
    TempDir dir;
    const std::string folder = dir / "gone/in";
    RecordedSession session;

    EXPECT_EQ(serve(service_into(folder, dir), session), Er_PATH);

    EXPECT_EQ(session.told, (std::vector<std::string>{"starting", "running", "stopped 71"}));
    ASSERT_EQ(session.log.events.size(), 2u) << session.log.events.back().text;
    EXPECT_EQ(session.log.events[0], (Event{ServiceEvent::started, "COM3-in", PORT, folder}));
    EXPECT_EQ(session.log.events[1].event, ServiceEvent::ended);
    EXPECT_TRUE(session.log.events[1].text.starts_with("71 : Path not found.\r\n" + folder))
        << session.log.events[1].text;
}

}  // namespace
