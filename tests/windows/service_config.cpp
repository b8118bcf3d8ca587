// What the service control manager keeps of a service, as QueryServiceConfigW and
// QueryServiceConfig2W read it back, one setting a line; for the test of the SCM services under
// Wine, which reads it apart from the program that made it.
//   service_config NAME
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> config2(SC_HANDLE service, DWORD level, DWORD& error) {
    DWORD needed = 0;
    QueryServiceConfig2W(service, level, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    error = needed == 0 || !QueryServiceConfig2W(service, level, buffer.data(), needed, &needed)
                ? GetLastError()
                : 0;
    return buffer;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: service_config NAME\n", stderr);
        return 64;
    }
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceW(manager, argv[1], SERVICE_QUERY_CONFIG);
    if (service == nullptr) {
        std::printf("no service: error %lu\n", GetLastError());
        return 1;
    }
    DWORD needed = 0;
    QueryServiceConfigW(service, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    QueryServiceConfigW(service, config, needed, &needed);
    std::wprintf(L"command %ls\n", config->lpBinaryPathName);
    std::wprintf(L"start %lu\n", config->dwStartType);
    std::wprintf(L"account %ls\n", config->lpServiceStartName);
    std::wprintf(L"display %ls\n", config->lpDisplayName);
    DWORD error = 0;
    const std::vector<BYTE> description = config2(service, SERVICE_CONFIG_DESCRIPTION, error);
    if (error == 0) {
        std::wprintf(
            L"description %ls\n",
            reinterpret_cast<const SERVICE_DESCRIPTIONW*>(description.data())->lpDescription);
    }
    const std::vector<BYTE> actions = config2(service, SERVICE_CONFIG_FAILURE_ACTIONS, error);
    if (error != 0) {
        std::printf("failure actions: error %lu\n", error);
    } else {
        const auto* failure = reinterpret_cast<const SERVICE_FAILURE_ACTIONSW*>(actions.data());
        std::printf("failure actions: reset %lu s", failure->dwResetPeriod);
        for (DWORD i = 0; i < failure->cActions; ++i) {
            std::printf(", type %d after %lu ms", static_cast<int>(failure->lpsaActions[i].Type),
                        failure->lpsaActions[i].Delay);
        }
        std::printf("\n");
    }
    const std::vector<BYTE> flag = config2(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, error);
    if (error != 0) {
        std::printf("on error exits: error %lu\n", error);
    } else {
        std::printf("on error exits: %d\n",
                    reinterpret_cast<const SERVICE_FAILURE_ACTIONS_FLAG*>(flag.data())
                        ->fFailureActionsOnNonCrashFailures);
    }
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return 0;
}
