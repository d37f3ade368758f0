#pragma once

#include <QString>
#include <QStringList>

namespace numivex {

// What the command line asks for, worked out before any window or lock exists.
struct CommandLineAnswer {
    bool startProgram = true; // false: print the texts and end with exitCode
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
};

// Exit status for a command line the program does not understand.
inline constexpr int WrongCommandLine = 2;

// Exit status when the answer to --help or --version could not be written to standard output.
inline constexpr int AnswerNotWritten = 1;

// Reads the program's arguments (the first is the program itself). --help and --version answer on
// standard output; an unknown option or an argument answers with the usage on standard error. The
// options Qt itself takes (-platform, -style, -display, ...) are let through for QApplication.
CommandLineAnswer readCommandLine(const QStringList& arguments);

// main's first step: reads argv, prints any answer, and returns true when the program should start.
bool startFromCommandLine(int argc, char* argv[], int& exitCode);

} // namespace numivex
