#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frontends/console/interrupt.h"
#include "frontends/console/service_run.h"
#include "frontends/console/service_words.h"
#include "service_session.h"
#include "tests/support/temp_dir.h"

namespace {

// The service control manager's STOP, between transfers: the stop of Ctrl-C ends the loop at
// once, and the service stops with 0.
TEST(ServiceRunPosix, TheStopOfTheManagerEndsAnIdleLoopAtOnce) {
    int master = -1;
    int slave = -1;
    char device[256];
    ASSERT_EQ(openpty(&master, &slave, device, nullptr, nullptr), 0);
    close(slave);
    TempDir dir;
    ServiceRun run;
    run.name = "cradle";
    run.receive.line.port = device;
    run.receive.line.settings_file = dir / "cradle.INI";
    run.receive.path = dir.path().string();
    RecordedSession session;
    interrupt_catch();
    session.on_running = [] { interrupt_press(); };

    EXPECT_EQ(serve(run, session), 0);
    interrupt_release();
    close(master);

    EXPECT_EQ(session.told, (std::vector<std::string>{"starting", "running", "stopped 0"}));
    EXPECT_EQ(session.log.events,
              (std::vector<Event>{{ServiceEvent::started, "cradle", device, dir.path().string()},
                                  {ServiceEvent::stopped, "cradle", device, ""}}));
    EXPECT_TRUE(dir.snapshot().size() <= 1);
}

}  // namespace
