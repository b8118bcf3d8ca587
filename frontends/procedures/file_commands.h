#pragma once

#include <string>

#include "frontends/procedures/platform.h"

// The flags of the Open dialogs, and of the Save dialogs, whose file need not exist yet.
inline constexpr std::uint32_t OPEN_FILE_FLAGS =
    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
inline constexpr std::uint32_t SAVE_FILE_FLAGS = OPEN_FILE_FLAGS & ~OFN_FILEMUSTEXIST;

// The shared record of the Send and Receive file dialogs, filled once for the main window.
void fill_file_dialog(Window owner);

// File > Send: the Open dialog, then the transfer; nothing at all when the dialog is cancelled.
void send_menu_command();
// File > Receive: the Save dialog preset with "(file)", then the transfer.
void receive_menu_command();
// File > Receive Continuously: the same Save dialog, then the receive loop into the folder
// chosen, each file under the name its heading carries, one result line per transfer, until
// Abort. Between transfers the Transmitting dialog says that it waits for the next terminal.
void receive_continuously_menu_command();

// The base name and extension of a path in capitals, its directories as they are: the heading
// check knows the placeholder only as "(FILE)", and names on the line are capitals.
std::string capitalise_file_name(const std::string& path);
