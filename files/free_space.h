#pragma once

#include <cstdint>

// The room a file system has left for this user, and the unit it hands that room out in: a file
// of any length but 0 takes whole blocks.
struct FreeSpace {
    std::uint64_t bytes = 0;
    std::uint64_t block_size = 1;

    // What a file of `length` bytes takes of the room.
    std::uint64_t taken_by(std::uint64_t length) const {
        const std::uint64_t block = block_size > 0 ? block_size : 1;
        return (length + block - 1) / block * block;
    }
};
