#pragma once

#include <string>

#include "base/frontend.h"
#include "loop_status.h"

// A receive loop's figures in the Prometheus text format, for the node exporter's textfile
// collector: transfers by port and result, the records and bytes received, the end of the last
// transfer of each result, whether the device is there, and since when the loop runs. Every
// sample carries the port's label.
std::string metrics_text(const LoopStatus& status);

// Writes the figures to a file after each transfer and each change of the device: into a
// temporary beside it (whose name does not end in ".prom", so the collector never reads it half
// written), then renamed over it. A file that cannot be written is told once.
class MetricsFile : public LoopWatcher {
  public:
    MetricsFile(std::string path, Frontend& frontend)
        : path_(std::move(path)), frontend_(frontend) {}
    void loop_changed(const LoopStatus& status, LoopChange change) override;

  private:
    std::string path_;
    Frontend& frontend_;
    bool failure_told_ = false;
};
