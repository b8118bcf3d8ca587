#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontends/console/service_system.h"

// A service control manager and a computer in memory, for the service commands: services kept as
// they were created (or as the test has the system change them), the refusals the test chooses,
// and what was asked of it, in order.
class FakeServices : public ServiceSystem {
  public:
    explicit FakeServices(std::string data_folder) : data_folder_(std::move(data_folder)) {}

    // A service of ostrel as install would have made it, running or not.
    void add_ours(const std::string& name, const std::string& port, bool running,
                  const std::string& program = PROGRAM);
    void add_other(const std::string& name, const std::vector<std::string>& command);

    static constexpr const char* PROGRAM = "C:\\Program Files\\Ostrel\\ostrel.exe";

    // What the test chooses.
    std::optional<std::string> writer;        // who may change the program
    SystemFault refusal = SystemFault::none;  // of every call to the manager
    bool keeps_delayed = true;                // an older system or Wine keeps none
    bool keeps_recovery = true;
    std::function<void(StoredService&)> kept_otherwise;  // what the system makes of a definition
    ServiceState state_after_start = ServiceState::running;
    std::uint32_t exit_after_start = 0;
    std::string password = "secret";

    // What was asked.
    std::vector<std::string> calls;
    std::map<std::string, ServiceDefinition> created;
    std::map<std::string, StoredService> services;
    std::map<std::string, ServiceStatus> statuses;
    std::string prepared_log;
    std::string prepared_account;

    std::string program_path() override { return PROGRAM; }
    std::string data_folder() override { return data_folder_; }
    std::optional<std::string> service_path(const std::string& path, std::string& why) override;
    // The folders of drive D: are there, and those of C:\Work.
    bool folder_exists(const std::string& path) override {
        return path.starts_with("D:\\") || path.starts_with("C:\\Work\\");
    }
    std::optional<std::string> service_program(const std::string& program) override;
    std::optional<std::string> program_writer(const std::string&) override { return writer; }
    bool prepare_log(const std::string& log, const std::string& account,
                     SystemError& error) override;
    std::string ask_password(const std::string&) override { return password; }

    std::vector<std::string> service_names(SystemError& error) override;
    std::optional<StoredService> stored(const std::string& name, SystemError& error) override;
    bool create(const ServiceDefinition& definition, SystemError& error) override;
    bool remove(const std::string& name, SystemError& error) override;
    bool start(const std::string& name, SystemError& error) override;
    bool ask_stop(const std::string& name, SystemError& error) override;
    std::optional<ServiceStatus> status(const std::string& name, SystemError& error) override;
    std::optional<ServiceStatus> await_change(const std::string& name, ServiceState state,
                                              SystemError& error) override;
    void await_exit(std::uint32_t process_id) override;
    bool register_events(const std::string& program, SystemError& error) override;
    bool remove_events(SystemError& error) override;

  private:
    bool refused(SystemError& error) const;
    std::string data_folder_;
};
