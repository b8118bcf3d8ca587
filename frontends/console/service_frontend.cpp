#include "service_frontend.h"

#include <cstdlib>

#include "app/results.h"
#include "console_wait.h"
#include "interrupt.h"

namespace {

constexpr std::int64_t MICROS_PER_MILLI = 1000;
// Event Viewer shows the lines of one event one below the other.
constexpr const char* LINE_END = "\r\n";

StopReason stop_asked() {
    return interrupt_take() ? StopReason::signal : StopReason::none;
}

}  // namespace

StopReason ServiceFrontend::pump(std::int64_t wait_ms, int port_fd) {
    // A loop that waits again has told all there is of the transfer before.
    flush();
    if (wait_ms > 0) {
        wait_for_port_or_interrupt(wait_ms * MICROS_PER_MILLI, port_fd);
    }
    return stop_asked();
}

StopReason ServiceFrontend::sleep_through(std::int64_t micros) {
    wait_for_port_or_interrupt(micros, -1);
    return stop_asked();
}

void ServiceFrontend::log_line(std::string_view text) {
    const std::optional<ResultCode> result = result_of_line(text);
    if (!result) {
        return;
    }
    flush();
    pending_ = *result == Er_NOERROR ? ServiceEvent::received : ServiceEvent::failed;
    text_ = text;
}

void ServiceFrontend::cause_line(std::string_view text) {
    if (!pending_) {
        events_.report(ServiceEvent::notice, name_, port_, std::string(text));
        return;
    }
    text_ += LINE_END;
    text_ += text;
}

std::optional<std::string> ServiceFrontend::ask_field_text(const FieldQuestion& question,
                                                           Causes& causes) {
    causes.note(question.data_path, "no field lengths for this data file", {});
    return std::nullopt;
}

void ServiceFrontend::out_of_memory() {
    flush();
    events_.report(ServiceEvent::ended, name_, port_, result_line(Er_NOMEMORY));
    std::exit(Er_NOMEMORY);
}

void ServiceFrontend::flush() {
    if (pending_) {
        events_.report(*pending_, name_, port_, text_);
        pending_.reset();
        text_.clear();
    }
}

void ServiceFrontend::tell_end(ResultCode result) {
    if (!pending_) {
        text_ = result_line(result);
    }
    pending_ = ServiceEvent::ended;
    flush();
}
