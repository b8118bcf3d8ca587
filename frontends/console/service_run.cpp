#include "service_run.h"

#include "app/loop_metrics.h"
#include "app/receive_loop.h"
#include "base/usage.h"
#include "captured_errors.h"
#include "service_frontend.h"
#include "service_words.h"

int serve(const ServiceRun& run, ServiceSession& session) {
    session.starting();
    EventLog& events = session.events();
    const std::string port = run.receive.line.port.value_or("");
    TransferOptions options;
    // A service has no standard error: what the options' checks and the settings file say there
    // goes into its events.
    CapturedErrors captured;
    const bool usable = apply_receive_options(run.receive, options);
    const std::string said = captured.take();
    if (!usable) {
        events.report(ServiceEvent::not_started, run.name, port, said);
        session.stopped(static_cast<ResultCode>(EXIT_USAGE));
        return EXIT_USAGE;
    }
    if (!said.empty()) {
        events.report(ServiceEvent::notice, run.name, port, said);
    }
    ServiceFrontend frontend(events, run.name, options.line.chosen_device());
    options.frontend = &frontend;
    session.running();
    events.report(ServiceEvent::started, run.name, options.line.chosen_device(), run.receive.path);
    std::optional<MetricsFile> metrics;
    if (run.receive.receive_extras.metrics) {
        options.loop_watcher = &metrics.emplace(*run.receive.receive_extras.metrics, frontend);
    }
    const ResultCode result = receive_loop(options, folder_target(run.receive.path), frontend);
    if (result == Er_NOERROR) {
        frontend.flush();
        events.report(ServiceEvent::stopped, run.name, options.line.chosen_device(), {});
    } else {
        frontend.tell_end(result);
    }
    session.stopped(result);
    return result;
}
