#pragma once

#include <string>
#include <string_view>

// Replaces the file's contents as one step: the bytes go into a temporary file in the same folder,
// which is renamed over the old file only once it is complete and on the disk. On failure the old
// file stays as it was, the temporary file is removed and errno tells why. Missing parent folders
// are created; a symbolic link keeps pointing at the file it named. Anything but a file under the
// name (a folder, a device, a pipe) is left alone and the replacement refused.
bool replace_file(const std::string& path, std::string_view bytes);

// Gives a new file (open as fd) the permissions of the older file it is to replace and, where the
// system permits, its owner and group; a first file, or one replacing a symbolic link, gets what
// the user's umask allows. False when the permissions could not be set.
bool take_attributes(int fd, const std::string& older);
