#pragma once

#include <string>

#include "base/frontend.h"
#include "loop_status.h"
#include "transfer_record.h"

struct TransferContext;

// A receive loop's status as it runs, told to the loop's watcher at every change. Its front end
// stands between the loop's transfers and the one they were given, passing everything on, so
// that a transfer's counter reaches the watcher too.
class LoopWatch {
  public:
    LoopWatch(Frontend& frontend, LoopWatcher* watcher);

    // The front end for the loop's transfers.
    Frontend& frontend() { return counting_; }
    const LoopStatus& status() const { return status_; }

    void started(const std::string& port);
    void device(DeviceState state, const std::string& detail);
    // A transfer begins in `turn`; its heading and records are told as they come.
    void receiving(const TransferContext& turn);
    void received(const TransferRecord& record);
    void stopping();

  private:
    // The front end of the transfers: everything goes on to the loop's own.
    class CountingFrontend : public Frontend {
      public:
        explicit CountingFrontend(LoopWatch& watch, Frontend& inner)
            : watch_(watch), inner_(inner) {}
        StopReason pump(std::int64_t wait_ms, int port_fd) override {
            return inner_.pump(wait_ms, port_fd);
        }
        StopReason sleep_through(std::int64_t micros) override {
            return inner_.sleep_through(micros);
        }
        void log_line(std::string_view text) override { inner_.log_line(text); }
        void cause_line(std::string_view text) override { inner_.cause_line(text); }
        std::string_view port_list() const override { return inner_.port_list(); }
        void progress(std::string_view previous, std::string_view text) override;
        void window_title(std::string_view text) override { inner_.window_title(text); }
        std::optional<std::string> ask_field_text(const FieldQuestion& question,
                                                  Causes& causes) override {
            return inner_.ask_field_text(question, causes);
        }
        void out_of_memory() override { inner_.out_of_memory(); }

      private:
        LoopWatch& watch_;
        Frontend& inner_;
    };

    void tell(LoopChange change);
    void counted();

    CountingFrontend counting_;
    LoopWatcher* watcher_;
    LoopStatus status_;
    const TransferContext* turn_ = nullptr;
};
