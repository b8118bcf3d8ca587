#include "qt_command_line.h"

std::string command_line_file(const QStringList& arguments) {
    return arguments.join(' ').toLocal8Bit().toStdString();
}
