#pragma once

// Overlapped calls on a comm handle opened with FILE_FLAG_OVERLAPPED, shared by the port and the
// simulated terminal's line. Include after <windows.h>.

// One overlapped call at a time on its own event, waited for to its end.
class Overlapped {
  public:
    Overlapped() { call_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() { CloseHandle(call_.hEvent); }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;

    bool valid() const { return call_.hEvent != nullptr; }
    HANDLE event() const { return call_.hEvent; }
    OVERLAPPED* call() { return &call_; }
    OVERLAPPED* begin() {
        ResetEvent(call_.hEvent);
        return &call_;
    }
    // After the call: how many bytes it moved, or false when it failed.
    bool finish(HANDLE handle, BOOL started, DWORD& count) {
        if (started == FALSE && GetLastError() != ERROR_IO_PENDING) {
            return false;
        }
        return GetOverlappedResult(handle, &call_, &count, TRUE) != FALSE;
    }

  private:
    OVERLAPPED call_{};
};

// The wait for bytes of a handle whose comm mask is EV_RXCHAR: while it is pending, its event
// is signalled as soon as a byte arrives, so that a thread can sleep on the event. Some devices
// cannot wait (a pseudo-terminal behind a COM name under Wine ends every wait at once, aborted):
// from the first refusal on, a timer takes the event's place and wakes the sleeper every
// POLL_MS, to look at the device again.
class ArrivalWait {
  public:
    static constexpr LONG POLL_MS = 10;

    ArrivalWait() = default;
    ArrivalWait(const ArrivalWait&) = delete;
    ArrivalWait& operator=(const ArrivalWait&) = delete;
    ~ArrivalWait() { stop_polling(); }

    // What to sleep on after arm(); nullptr when there is nothing.
    HANDLE wake() const { return refused_ ? poll_timer_ : call_.event(); }

    // Wakes the sleeper at once: bytes came before the wait was armed. (The poll timer comes
    // soon enough by itself.)
    void signal() {
        if (!refused_) {
            SetEvent(call_.event());
        }
    }

    // Makes sure that wake() will be signalled once a byte is there; false when it cannot be.
    bool arm(HANDLE handle) {
        settle(handle, FALSE);
        if (refused_) {
            return start_polling();
        }
        if (pending_) {
            return true;
        }
        if (WaitCommEvent(handle, &mask_, call_.begin()) != 0) {
            SetEvent(call_.event());
            return true;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            refused_ = true;
            return start_polling();
        }
        pending_ = true;
        return true;
    }

    // Before the handle closes: the pending wait ends with the mask, and its OVERLAPPED must
    // outlive it. The next device is asked afresh.
    void cancel(HANDLE handle) {
        SetCommMask(handle, 0);
        CancelIoEx(handle, call_.call());
        settle(handle, TRUE);
        refused_ = false;
        stop_polling();
    }

  private:
    void settle(HANDLE handle, BOOL block) {
        if (!pending_) {
            return;
        }
        DWORD ignored = 0;
        if (GetOverlappedResult(handle, call_.call(), &ignored, block) != 0) {
            pending_ = false;
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            pending_ = false;
            refused_ = true;
        }
    }

    bool start_polling() {
        if (poll_timer_ != nullptr) {
            return true;
        }
        poll_timer_ = CreateWaitableTimerA(nullptr, FALSE, nullptr);
        LARGE_INTEGER due{};
        due.QuadPart = -static_cast<LONGLONG>(POLL_MS) * 10'000;  // relative, in 100 ns
        if (poll_timer_ != nullptr &&
            SetWaitableTimer(poll_timer_, &due, POLL_MS, nullptr, nullptr, FALSE) == 0) {
            stop_polling();
        }
        return poll_timer_ != nullptr;
    }

    void stop_polling() {
        if (poll_timer_ != nullptr) {
            CloseHandle(poll_timer_);
            poll_timer_ = nullptr;
        }
    }

    Overlapped call_;
    DWORD mask_ = 0;
    bool pending_ = false;
    bool refused_ = false;
    HANDLE poll_timer_ = nullptr;
};
