#include <gtest/gtest.h>

#include <sstream>

#include "base/usage.h"
#include "fake_services.h"
#include "frontends/console/service_install.h"
#include "tests/support/temp_dir.h"

namespace {

// `ostrel service install` against a service control manager in memory.
class ServiceInstall : public ::testing::Test {
  protected:
    InstallRequest request(const std::string& name = "COM3-in", const std::string& port = "COM3",
                           const std::string& folder = "D:\\Incoming") {
        InstallRequest given;
        given.run.name = name;
        given.run.receive.line.port = port;
        given.run.receive.path = folder;
        return given;
    }

    int install(InstallRequest given) {
        out.str({});
        err.str({});
        return install_service(system, std::move(given), out, err);
    }

    std::string in_data(const std::string& name) const { return (data.path() / name).string(); }

    TempDir data;
    FakeServices system{data.path().string()};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ServiceInstall, MakesTheServiceThatRunsTheLoopWithTheOptionsMadeAbsolute) {
    InstallRequest given = request("COM3-in", "COM3", "incoming");
    given.run.receive.receive_extras.backup = "numbered";
    given.run.receive.receive_extras.run = "import-stock";
    given.run.receive.line.baud = 9600;
    given.run.receive.receive_extras.metrics = "ostrel.prom";

    ASSERT_EQ(install(given), 0) << err.str();

    const ServiceDefinition& made = system.created.at("COM3-in");
    EXPECT_EQ(made.command,
              (std::vector<std::string>{
                  FakeServices::PROGRAM, "service", "run", "COM3-in", "--port=COM3", "--baud=9600",
                  "--settings=" + in_data("COM3-in.INI"), "--log=" + in_data("COM3-in.log"),
                  "--backup=numbered", "--run=C:\\Tools\\import-stock.exe",
                  "--metrics=C:\\Work\\ostrel.prom", "C:\\Work\\incoming"}));
    EXPECT_EQ(made.account, "NT AUTHORITY\\LocalService");
    EXPECT_EQ(made.password, "");
    EXPECT_EQ(made.display_name, "Ostrel receiver on COM3");
    EXPECT_EQ(made.description,
              "Receives the files of the terminals on COM3 into C:\\Work\\incoming, as ostrel "
              "receive --loop does.");
    EXPECT_EQ(made.recovery, (Recovery{{5000, 5000, 5000}, 86400, true}));
    EXPECT_EQ(system.prepared_log, in_data("COM3-in.log"));
    EXPECT_EQ(system.prepared_account, "NT AUTHORITY\\LocalService");
    EXPECT_TRUE(std::filesystem::exists(in_data("COM3-in.INI")));
    EXPECT_EQ(system.calls,
              (std::vector<std::string>{"register events " + std::string(FakeServices::PROGRAM),
                                        "create COM3-in"}));
    EXPECT_NE(out.str().find("COM3-in: installed"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ostrel service start COM3-in"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST_F(ServiceInstall, AnAccountNamedRunsTheServiceWithItsPassword) {
    InstallRequest given = request();
    given.account = "SITE\\receiver";
    given.password = "s3cret";
    given.run.receive.line.settings_file = in_data("own.ini");
    given.run.receive.extras.log = in_data("own.log");

    ASSERT_EQ(install(given), 0) << err.str();

    const ServiceDefinition& made = system.created.at("COM3-in");
    EXPECT_EQ(made.account, "SITE\\receiver");
    EXPECT_EQ(made.password, "s3cret");
    EXPECT_EQ(system.prepared_account, "SITE\\receiver");
    EXPECT_EQ(made.command[4], "--port=COM3");
    EXPECT_EQ(made.command[5], "--settings=" + in_data("own.ini"));
    EXPECT_EQ(made.command[6], "--log=" + in_data("own.log"));
    // The password goes to the system alone, never into what is shown.
    EXPECT_EQ(out.str().find("s3cret"), std::string::npos);
}

// Each refusal names what is wrong and what to do, and nothing is made.
TEST_F(ServiceInstall, RefusesWhatCannotBeAService) {
    struct RefusalCase {
        const char* what;
        std::function<void(FakeServices&, InstallRequest&)> arrange;
        int status;
        const char* cause;
    };
    const RefusalCase cases[] = {
        {"a name that is no file's name",
         [](FakeServices&, InstallRequest& given) { given.run.name = "COM3 in"; }, EXIT_USAGE,
         "ostrel: COM3 in: a service's name is letters, digits"},
        {"no port",
         [](FakeServices&, InstallRequest& given) { given.run.receive.line.port.reset(); },
         EXIT_USAGE, "ostrel: service install: name the port that the service serves"},
        {"a program that a user may change",
         [](FakeServices& system, InstallRequest&) { system.writer = "PC7\\anna"; }, 1,
         "it can be changed by PC7\\anna, who is no administrator: a service running it would "
         "run their code; install Ostrel for all users"},
        {"a folder on a mapped drive",
         [](FakeServices&, InstallRequest& given) { given.run.receive.path = "M:\\In"; },
         EXIT_USAGE, "ostrel: M:\\In: drive M: is mapped for this user's logon"},
        {"a folder that is not there",
         [](FakeServices&, InstallRequest& given) { given.run.receive.path = "E:\\In"; },
         EXIT_USAGE, "ostrel: E:\\In: no such folder; make it first"},
        {"a log on standard error",
         [](FakeServices&, InstallRequest& given) { given.run.receive.extras.log = "-"; },
         EXIT_USAGE, "ostrel: --log -: a service has no standard error; give --log a file"},
        {"a log on a mapped drive",
         [](FakeServices&, InstallRequest& given) { given.run.receive.extras.log = "M:\\x.log"; },
         EXIT_USAGE, "give --log a path that the service finds"},
        {"a kind of backup that there is not",
         [](FakeServices&, InstallRequest& given) {
             given.run.receive.receive_extras.backup = "most";
         },
         EXIT_USAGE, "ostrel: --backup=most: no such kind of backup"},
        {"a program to run that is not there",
         [](FakeServices&, InstallRequest& given) {
             given.run.receive.receive_extras.run = "missing";
         },
         EXIT_USAGE, "ostrel: missing: no such program"},
        {"a name that a service of ostrel has",
         [](FakeServices& system, InstallRequest&) { system.add_ours("com3-IN", "COM4", false); },
         1, "ostrel: COM3-in: a service of this name is there already; remove it first"},
        {"a name that another program's service has",
         [](FakeServices& system, InstallRequest&) {
             system.add_other("COM3-in", {"C:\\Windows\\spooler.exe"});
         },
         1, "a service of this name is there already"},
        {"a port that a service of ostrel serves",
         [](FakeServices& system, InstallRequest&) {
             system.add_ours("cradle", "\\\\.\\com3", true);
         },
         1,
         "ostrel: COM3: the service cradle serves this port already; one service serves one port"},
        {"a user who is no administrator",
         [](FakeServices& system, InstallRequest&) { system.refusal = SystemFault::denied; }, 1,
         "access is denied; listing the services needs an administrator's rights: run it in a "
         "console opened with Run as administrator"},
        {"a service kept with another command line",
         [](FakeServices& system, InstallRequest&) {
             system.kept_otherwise = [](StoredService& kept) { kept.command.pop_back(); };
         },
         1,
         "the system keeps another service than was given: its command line does not read back "
         "as given; nothing is installed"},
        {"a service kept with another account",
         [](FakeServices& system, InstallRequest&) {
             system.kept_otherwise = [](StoredService& kept) { kept.account = "LocalSystem"; };
         },
         1, "it runs as LocalSystem, not NT AUTHORITY\\LocalService"},
        {"a service kept without its recovery",
         [](FakeServices& system, InstallRequest&) {
             system.kept_otherwise = [](StoredService& kept) { kept.recovery->restart_ms.clear(); };
         },
         1, "it is not restarted after a failure as asked"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServices fresh(data.path().string());
        InstallRequest given = request();
        c.arrange(fresh, given);
        out.str({});
        err.str({});
        testing::internal::CaptureStderr();
        const int status = install_service(fresh, given, out, err);
        const std::string said = err.str() + testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, c.status);
        EXPECT_NE(said.find(c.cause), std::string::npos) << said;
        EXPECT_TRUE(fresh.created.empty() || fresh.services.count("COM3-in") == 0);
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(ServiceInstall, DenialOfTheCreationNamesTheRightsNeeded) {
    system.kept_otherwise = nullptr;
    InstallRequest given = request();
    // Listing is allowed to anyone; creating a service is not.
    struct DenyingCreate : FakeServices {
        using FakeServices::FakeServices;
        bool create(const ServiceDefinition&, SystemError& error) override {
            error = {SystemFault::denied, "access is denied"};
            return false;
        }
    } denying(data.path().string());

    EXPECT_EQ(install_service(denying, given, out, err), 1);
    EXPECT_EQ(err.str(),
              "ostrel: COM3-in: access is denied; installing a service needs an administrator's "
              "rights: run it in a console opened with Run as administrator\n");
}

// Wine keeps neither the delayed start nor the recovery: the service is there, and so is what
// it lacks.
TEST_F(ServiceInstall, SaysWhatTheSystemKeepsNothingOf) {
    system.keeps_delayed = false;
    system.keeps_recovery = false;

    EXPECT_EQ(install(request()), 0);
    EXPECT_EQ(err.str(),
              "ostrel: COM3-in: this system keeps no delayed start: it starts with the others\n"
              "ostrel: COM3-in: this system keeps no recovery: it will not restart the service "
              "after a failure\n");
    EXPECT_EQ(system.services.count("COM3-in"), 1u);
}

TEST_F(ServiceInstall, AnOlderSettingsFileOfTheServiceIsKept) {
    data.write("COM3-in.INI", "[Settings]\r\nComParam=com3:9600,e,7,1\r\n");

    ASSERT_EQ(install(request()), 0) << err.str();
    EXPECT_EQ(data.read("COM3-in.INI"), "[Settings]\r\nComParam=com3:9600,e,7,1\r\n");
}

TEST(PortIdentity, NamesOfOneDeviceAreOne) {
    EXPECT_EQ(port_identity("com3"), port_identity("COM3"));
    EXPECT_EQ(port_identity("\\\\.\\COM3"), port_identity("COM3"));
    EXPECT_NE(port_identity("COM3"), port_identity("COM13"));
}

}  // namespace
