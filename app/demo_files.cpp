#include "demo_files.h"

#include <fstream>

namespace {

void write_text(const std::string& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

void write_demo_files(const std::string& directory) {
    // Item number (6), description (20), quantity (5): one record per line, CR LF ends a line.
    write_text(directory + "/STOCK.DAT",
               "100234Bolts M6 x 20       00250\r\n"
               "100235Nuts M6             01200\r\n"
               "100317Washers 6.4 mm      00875\r\n"
               "200410Hinge, steel 80 mm  00012\r\n");
    write_text(directory + "/STOCK.FLD",
               "* stock list: item, description, quantity\r\n"
               "file STOCK.DAT\r\n"
               "fields 6 20 5\r\n");
    write_text(directory + "/DEMO.PD3",
               "10 REM stock count\r\n"
               "20 INPUT \"ITEM\";I$\r\n"
               "30 INPUT \"QTY\";Q\r\n"
               "40 PRINT #1,I$;Q\r\n"
               "50 GOTO 20\r\n");
}
