# Copies a text with the line ends that every Windows editor shows, CR LF, whatever it had:
#   cmake -DINPUT=<file> -DOUTPUT=<file> -P windows_text.cmake
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
