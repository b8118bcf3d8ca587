#include <gtest/gtest.h>

#include <sstream>

#include "fake_services.h"
#include "frontends/console/service_admin.h"
#include "tests/support/temp_dir.h"

namespace {

class ServiceAdmin : public ::testing::Test {
  protected:
    TempDir data;
    FakeServices system{data.path().string()};
    std::ostringstream out;
    std::ostringstream err;
};

// A running service is stopped, and its process awaited, before it goes; the source of the
// events goes with the last service of ostrel.
TEST_F(ServiceAdmin, RemoveStopsTheServiceFirstAndTheEventsGoWithTheLast) {
    system.add_ours("COM3-in", "COM3", true);
    system.add_ours("COM4-in", "COM4", false);

    EXPECT_EQ(remove_service(system, "COM3-in", out, err), 0) << err.str();
    EXPECT_EQ(remove_service(system, "COM4-in", out, err), 0) << err.str();

    EXPECT_EQ(system.calls,
              (std::vector<std::string>{"stop COM3-in", "await exit 4242", "remove COM3-in",
                                        "remove COM4-in", "remove events"}));
    EXPECT_TRUE(system.services.empty());
    EXPECT_EQ(out.str(), "COM3-in: removed\nCOM4-in: removed\n");
}

TEST_F(ServiceAdmin, RefusesServicesThatAreNotOstrels) {
    system.add_other("Spooler", {"C:\\Windows\\System32\\spoolsv.exe"});
    struct Case {
        const char* name;
        const char* cause;
    };
    const Case cases[] = {
        {"Spooler", "ostrel: Spooler: not a service of ostrel; ostrel serves only its own\n"},
        {"COM9-in",
         "ostrel: COM9-in: no such service; ostrel service list shows those of ostrel\n"},
    };
    for (const Case& c : cases) {
        err.str({});
        EXPECT_EQ(remove_service(system, c.name, out, err), 1);
        EXPECT_EQ(stop_services(system, {c.name}, out, err), 1);
        EXPECT_EQ(err.str(), std::string(c.cause) + c.cause);
    }
    EXPECT_EQ(system.calls, std::vector<std::string>{});
}

TEST_F(ServiceAdmin, ADenialNamesTheRightsNeeded) {
    system.add_ours("COM3-in", "COM3", false);
    system.refusal = SystemFault::denied;

    EXPECT_EQ(remove_service(system, "COM3-in", out, err), 1);
    EXPECT_EQ(err.str(),
              "ostrel: COM3-in: access is denied; removing a service needs an administrator's "
              "rights: run it in a console opened with Run as administrator\n");
}

// A service that ends as it starts tells its result, which is the command's exit status.
TEST_F(ServiceAdmin, StartTellsTheResultOfAServiceThatStoppedAtOnce) {
    system.add_ours("COM3-in", "COM3", false);
    system.add_ours("COM4-in", "COM4", false);

    EXPECT_EQ(start_services(system, {"COM4-in"}, out, err), 0);
    system.state_after_start = ServiceState::stopped;
    system.exit_after_start = 75;
    EXPECT_EQ(start_services(system, {"COM3-in"}, out, err), 75);

    EXPECT_EQ(out.str(),
              "COM4-in: running\nCOM3-in: stopped at once: 75 : Designated Port not available.\n");
    EXPECT_EQ(err.str(),
              "ostrel: COM3-in: it ended as soon as it started; its log and the event log (source "
              "Ostrel) tell why\n");
}

TEST_F(ServiceAdmin, StopAwaitsTheProcessSoThatTheProgramMayBeReplaced) {
    system.add_ours("COM3-in", "COM3", true);
    system.add_ours("COM4-in", "COM4", false);

    EXPECT_EQ(stop_services(system, {"COM3-in", "COM4-in"}, out, err), 0);

    EXPECT_EQ(system.calls, (std::vector<std::string>{"stop COM3-in", "await exit 4242"}));
    EXPECT_EQ(out.str(), "COM3-in: stopped\nCOM4-in: stopped\n");
}

TEST_F(ServiceAdmin, ListShowsOstrelsServicesAndWhatAnInstallerAsks) {
    system.add_ours("COM3-in", "COM3", true);
    system.add_ours("cradle-12", "COM12", false);
    system.add_ours("old", "COM5", true, "D:\\Old\\ostrel.exe");
    system.add_other("Spooler", {"C:\\Windows\\System32\\spoolsv.exe"});

    EXPECT_EQ(list_services(system, {}, out, err), 0);
    EXPECT_EQ(out.str(),
              "NAME       STATE     PORT   FOLDER\n"
              "COM3-in    running   COM3   D:\\COM3-in\n"
              "cradle-12  stopped   COM12  D:\\cradle-12\n"
              "old        running   COM5   D:\\old\n"
              "  runs D:\\Old\\ostrel.exe\n");

    const std::pair<ListChoice, const char*> choices[] = {
        {{true, true, true}, "COM3-in\n"},
        {{true, false, true}, "COM3-in cradle-12\n"},
        {{false, true, true}, "COM3-in old\n"},
    };
    for (const auto& [choice, names] : choices) {
        out.str({});
        EXPECT_EQ(list_services(system, choice, out, err), 0);
        EXPECT_EQ(out.str(), names);
    }
    system.services.clear();
    out.str({});
    EXPECT_EQ(list_services(system, {true, true, true}, out, err), 0);
    EXPECT_EQ(out.str(), "");
}

// What `ostrel status` reads by default: each log of a service of ostrel once, however Windows
// spells it; a service without a log and a service of another program add none.
TEST_F(ServiceAdmin, TheLogsOfTheServicesAreEachTheirOwnOnce) {
    const auto with_log = [this](const std::string& name, const std::string& port,
                                 const std::string& log) {
        system.add_ours(name, port, true);
        std::vector<std::string>& command = system.services[name].command;
        command.insert(command.end() - 1, "--log=" + log);
    };
    with_log("COM3-in", "COM3", "C:\\ProgramData\\Ostrel\\COM3-in.log");
    with_log("cradle-12", "COM12", "D:\\Site\\transfers.log");
    with_log("cradle-13", "COM13", "d:\\site\\TRANSFERS.LOG");
    system.add_ours("quiet", "COM5", false);
    system.add_other("Spooler", {"C:\\Windows\\System32\\spoolsv.exe", "--log=C:\\x.log"});

    EXPECT_EQ(service_logs(system),
              (std::vector<std::string>{"C:\\ProgramData\\Ostrel\\COM3-in.log",
                                        "D:\\Site\\transfers.log"}));
}

}  // namespace
