#pragma once

#include <optional>
#include <string>

#include "base/result_code.h"
#include "transfer_record.h"

struct TransferContext;
struct TransferOptions;

// What a front end shows while a transfer runs: the main window disabled and the Transmitting
// dialog up between begin and end.
class TransferView {
  public:
    virtual ~TransferView() = default;
    virtual void begin_transfer() = 0;
    virtual void end_transfer() = 0;
};

// The Send command after its file dialog: path is the chosen file, file_title its name alone.
// field_text, when given, holds the field lengths as the Field Length dialog takes them and
// replaces the ".FLD" and the question. Returns the transfer's record, its outcome, for the front
// end to report (a Field Length question that was cancelled: Er_CANCEL).
TransferRecord send_command(const TransferOptions& options, const std::string& path,
                            const std::string& file_title,
                            const std::optional<std::string>& field_text, TransferView& view);

// The Receive command after its file dialog: path names the file to write, or "(FILE)" in the
// wanted directory for the name that the heading carries.
TransferRecord receive_command(const TransferOptions& options, const std::string& path,
                               TransferView& view);
// Its first steps, before the port: the path split, the folder looked at. 0, or the result that
// ends the receive.
ResultCode prepare_receive(TransferContext& ctx, const std::string& path);

inline constexpr const char* PRODUCT_NAME = "Ostrel";
inline constexpr const char* NAME_PLACEHOLDER = "(FILE)";
