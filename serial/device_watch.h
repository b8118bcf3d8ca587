#pragma once

#include <memory>
#include <string>

// What a wait for a device to come (back) under its name sleeps on: it wakes when something
// changes where the name would appear (a node or a link made, its owner or mode set), so that it
// costs nothing while nothing happens. Where the system cannot tell, there is nothing to sleep on
// (wait_fd() is -1), and the wait looks again each second.
class DeviceWatch {
  public:
    DeviceWatch();
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Watches the nearest folder on the path that exists now, and the node itself when it is
    // there. Called before each sleep: the nearest folder moves down as udev makes the folders
    // below it (it removes /dev/serial/by-id with the last adapter).
    void watch(const std::string& path);
    // Readable after a change; -1 when the system cannot tell.
    int wait_fd() const;
    // Whether a change came since the last watch(); the news is taken.
    bool changed();

  private:
    struct SystemWatch;  // what each system keeps
    std::unique_ptr<SystemWatch> system_;
};
