#include "clock.h"

#include <chrono>

namespace {

class SteadyClock : public Clock {
  public:
    Millis now() override {
        const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
    }
};

}  // namespace

Clock& monotonic_clock() {
    static SteadyClock steady;
    return steady;
}
