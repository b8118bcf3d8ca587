#pragma once

#include "base/result_code.h"

// The receive states, one function each. A state returns 0 when the receive goes on in the state
// it has put into receive.us, or the result that ends the receive.
namespace receive_states {

ResultCode US1();   // ENQ, answered ACK
ResultCode US2();   // the SOH that starts the heading
ResultCode US3();   // the heading up to its ETB or ETX
ResultCode US4();   // the heading's BCC
ResultCode US5();   // the STX that starts a data text
ResultCode US6();   // a data text up to its ETB
ResultCode US7();   // the last data text up to its ETX
ResultCode US8();   // the data text's BCC
ResultCode US9();   // the terminal's EOT after the last text
ResultCode US10();  // the terminal's EOT after an error

}  // namespace receive_states
