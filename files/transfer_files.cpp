#include "transfer_files.h"

TransferFiles transfer;
