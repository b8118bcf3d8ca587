#pragma once

#include <QStringList>
#include <string>

// The file that the command line names: all of it after the options, as the Windows build takes
// its command line. The words of a name with a blank that was not quoted make one name with a
// blank, which the name check then refuses, and not a name of its first word.
std::string command_line_file(const QStringList& arguments);
