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
// is signalled as soon as a byte arrives, so that a thread can sleep on the event.
class ArrivalWait {
  public:
    HANDLE event() const { return call_.event(); }

    // Makes sure that a wait is pending (or has ended, its event signalled); false when the
    // device refused it.
    bool arm(HANDLE handle) {
        settle(handle, FALSE);
        if (pending_) {
            return true;
        }
        if (WaitCommEvent(handle, &mask_, call_.begin()) != 0) {
            SetEvent(call_.event());
            return true;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            return false;
        }
        pending_ = true;
        return true;
    }

    // Before the handle closes: the pending wait ends with the mask, and its OVERLAPPED must
    // outlive it.
    void cancel(HANDLE handle) {
        SetCommMask(handle, 0);
        CancelIoEx(handle, call_.call());
        settle(handle, TRUE);
    }

  private:
    void settle(HANDLE handle, BOOL block) {
        if (!pending_) {
            return;
        }
        DWORD ignored = 0;
        if (GetOverlappedResult(handle, call_.call(), &ignored, block) != 0 ||
            GetLastError() != ERROR_IO_INCOMPLETE) {
            pending_ = false;
        }
    }

    Overlapped call_;
    DWORD mask_ = 0;
    bool pending_ = false;
};
