#pragma once

#include <filesystem>
#include <map>
#include <string>

// A fresh directory per test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a name inside, as text; with a trailing separator for "".
    std::string operator/(const std::string& name) const;

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    // A device that gives zero bytes without end under the name inside, where this user may make
    // one (root); else /dev/zero itself, which such a user cannot replace either.
    std::string endless_device(const std::string& name) const;
    // Every regular file inside (names relative to the directory) with its contents.
    std::map<std::string, std::string> snapshot() const;

  private:
    std::filesystem::path path_;
};
