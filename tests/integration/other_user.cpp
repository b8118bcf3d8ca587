/*
 * Prefixes a command so that it runs without root's rights, and opens paths to everyone for that
 * user.
 */
#include "other_user.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

std::vector<std::string> as_other_user(const std::vector<std::string>& argv) {
    if (geteuid() != 0) {
        return argv;
    }
    std::vector<std::string> dropped = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                        "--clear-groups"};
    dropped.insert(dropped.end(), argv.begin(), argv.end());
    return dropped;
}

void open_to_others(const std::string& path) {
    namespace fs = std::filesystem;
    const bool folder = fs::is_directory(path);
    // A folder needs the execute bits too, or nothing inside it could be reached.
    fs::permissions(path, folder ? fs::perms(0777) : fs::perms(0666));
}
