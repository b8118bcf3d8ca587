#pragma once

#include <windows.h>

#include "service_system.h"

// The system's services for the SCM service commands: the service control manager
// (scm_win32.cpp), this computer's paths and the service's files (service_files_win32.cpp), who
// may change the program (program_access_win32.cpp), the event log's source
// (event_source_win32.cpp).
class WindowsServices : public ServiceSystem {
  public:
    std::string program_path() override;
    std::string data_folder() override;
    std::optional<std::string> service_path(const std::string& path, std::string& why) override;
    bool folder_exists(const std::string& path) override;
    std::optional<std::string> service_program(const std::string& program) override;
    std::optional<std::string> program_writer(const std::string& program) override;
    bool prepare_log(const std::string& log, const std::string& account,
                     SystemError& error) override;
    std::string ask_password(const std::string& account) override;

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
};

// The last error of the system as the commands tell it.
SystemError last_system_error();
SystemError system_error(DWORD code);

// The name of ostrel's source of events, which is also its key under the event log's.
inline constexpr const wchar_t* EVENT_SOURCE = L"Ostrel";
