#pragma once

#include <optional>
#include <string>
#include <vector>

// What `ostrel status` asks of the system about a site's services.

// The logs that `ostrel status` reads when it is named none: the receivers' log that the
// package's unit writes, or the logs of the SCM services of ostrel; and how its help names them.
std::vector<std::string> service_logs_default();
std::string service_logs_help();

// The lines of one file, gzipped or not (where the program was built with zlib); false when it
// cannot be read.
bool read_log_lines(const std::string& path, std::vector<std::string>& lines);

// The lines of a log and of its rotated files beside it (LOG.1, LOG.2.gz, ...), oldest first.
// false with errno set when the log itself cannot be read.
bool read_log_with_rotated(const std::string& log, std::vector<std::string>& lines);

// What to do about a log this user may not read: the group to join.
std::string log_access_hint(const std::string& log);

// The receiver unit of a port (ostrel-receive@INSTANCE.service), empty for a port that has none
// (a terminal server's URL), and its state as the service manager tells it ("active",
// "inactive", "failed", ...); nullopt where no service manager answers.
std::string receiver_unit(const std::string& port);
std::optional<std::string> unit_state(const std::string& unit);

// A path as `systemd-escape --path` writes it: "/dev/serial/by-id/usb-X" is
// "dev-serial-by\x2did-usb\x2dX".
std::string systemd_path_escape(const std::string& path);
