#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// SHA-256 as FIPS 180-4 has it: what tells a stored file's bytes from any other's.
class Sha256 {
  public:
    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added, in lower-case hexadecimal; the object is spent.
    std::string hex();

  private:
    void block(const std::uint8_t* bytes);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pending_size_ = 0;
    std::uint64_t length_ = 0;
};

// The digest of a file's bytes as stored; nullopt when it cannot be read.
std::optional<std::string> file_sha256(const std::string& path);
