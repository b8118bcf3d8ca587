#pragma once

#include "base/result_code.h"

struct TransferContext;

// The receive states, one function each. A state returns 0 when the receive goes on in the state
// it has put into receive.us, or the result that ends the receive.
namespace receive_states {

ResultCode US1(TransferContext& ctx);   // ENQ, answered ACK
ResultCode US2(TransferContext& ctx);   // the SOH that starts the heading
ResultCode US3(TransferContext& ctx);   // the heading up to its ETB or ETX
ResultCode US4(TransferContext& ctx);   // the heading's BCC
ResultCode US5(TransferContext& ctx);   // the STX that starts a data text
ResultCode US6(TransferContext& ctx);   // a data text up to its ETB
ResultCode US7(TransferContext& ctx);   // the last data text up to its ETX
ResultCode US8(TransferContext& ctx);   // the data text's BCC
ResultCode US9(TransferContext& ctx);   // the terminal's EOT after the last text
ResultCode US10(TransferContext& ctx);  // the terminal's EOT after an error

}  // namespace receive_states
