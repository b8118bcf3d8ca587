#pragma once

#include "serial/clock.h"

// A clock that moves only when told: time-outs of seconds run in microseconds.
class VirtualClock : public Clock {
public:
    Millis now() override { return now_; }
    void advance(Millis ms) { now_ += ms; }
    void set(Millis ms) { now_ = ms; }

private:
    Millis now_ = 1'000'000;
};
