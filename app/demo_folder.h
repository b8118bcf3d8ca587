#pragma once

#include <filesystem>
#include <optional>

// A fresh folder of the demos under the system's folder for temporary files, removed with all
// it holds when it goes.
class DemoFolder {
  public:
    DemoFolder() = default;
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;
    ~DemoFolder();

    // Makes the folder, named by the prefix and a few random letters; false when none can be
    // made.
    bool make(const char* prefix);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
