#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Takes a fuzz input apart from its front, so that a seed file reads as the bytes it stands for:
// a few option bytes, then the text. Past the end every byte is 0 and every run is short.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::vector<std::uint8_t> bytes(std::size_t count) {
        const std::size_t taken = std::min(count, size_ - pos_);
        std::vector<std::uint8_t> run(data_ + pos_, data_ + pos_ + taken);
        pos_ += taken;
        return run;
    }

    std::string text(std::size_t count) {
        const std::vector<std::uint8_t> run = bytes(count);
        return std::string(run.begin(), run.end());
    }

    std::string rest() { return text(size_ - pos_); }

    bool empty() const { return pos_ == size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
