#pragma once

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "protocol/receive_buffer.h"

// A text in the receive side's buffer as the driver leaves it for a check. The rest of the buffer
// is fenced off while it is there, so that a check reading beyond the stored text is stopped by
// AddressSanitizer. The fence may start later, at readable_from, where a check is allowed to look
// at the bytes the text before left behind.
class StoredText {
  public:
    StoredText(ReceiveSide& receive, const std::vector<std::uint8_t>& text, bool overflow,
               bool damaged, int readable_from = 0)
        : receive_(receive) {
        const auto length = static_cast<int>(std::min<std::size_t>(text.size(), RCV_BUFFER_SIZE));
        std::copy_n(text.begin(), length, receive.rcv_buffer);
        receive.rcv_pos = length;
        receive.rcv_overflow = overflow ? 1 : 0;
        receive.rcv_damaged = damaged ? 1 : 0;
        const int fence = std::max(length, readable_from);
        ASAN_POISON_MEMORY_REGION(receive.rcv_buffer + fence, RCV_BUFFER_SIZE - fence);
    }
    ~StoredText() { ASAN_UNPOISON_MEMORY_REGION(receive_.rcv_buffer, RCV_BUFFER_SIZE); }
    StoredText(const StoredText&) = delete;
    StoredText& operator=(const StoredText&) = delete;

  private:
    ReceiveSide& receive_;
};
