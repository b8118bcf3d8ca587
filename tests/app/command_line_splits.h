#pragma once

#include <string>
#include <vector>

// Command lines and the words that CommandLineToArgvW takes them apart into: the table of the
// program's own splitter, and under Windows checked against the system's.
struct CommandLineSplit {
    const wchar_t* line;
    std::vector<std::wstring> words;
};

inline const CommandLineSplit command_line_splits[] = {
    {L"ostrel.exe send A.DAT", {L"ostrel.exe", L"send", L"A.DAT"}},
    {L"\"C:\\Program Files\\x.exe\" \"a b\"", {L"C:\\Program Files\\x.exe", L"a b"}},
    {L"x  \t a\t\tb ", {L"x", L"a", L"b"}},
    {L"x \"\"", {L"x", L""}},
    {L"x a\\b c\\\\", {L"x", L"a\\b", L"c\\\\"}},
    {L"x \"C:\\with space\\\\\"", {L"x", L"C:\\with space\\"}},
    {L"x \\\"quoted\\\"", {L"x", L"\"quoted\""}},
    {L"x a\"b c\"d", {L"x", L"ab cd"}},
    {L"x \"a\"\"b\"", {L"x", L"a\"b"}},
    {L"C:\\dir\\x.exe\\ y", {L"C:\\dir\\x.exe\\", L"y"}},
    {L"\"x\"y z", {L"x", L"y", L"z"}},
    {L"x", {L"x"}},
};
