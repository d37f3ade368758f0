#include "app/CommandLine.h"

#include "identity/ApplicationIdentity.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace numivex {

namespace {

// Options that QGuiApplication, its X11 plugin and QApplication take out of argv themselves. They are known
// here only so that they are not refused; they stay out of the help.
constexpr const char* QtOptionsWithValue[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "geometry",
                                              "qwindowtitle",
                                              "title",
                                              "qwindowicon",
                                              "icon",
                                              "session",
                                              "display",
                                              "name",
                                              "visual",
                                              "style",
                                              "stylesheet"};
constexpr const char* QtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"};

enum class Value { Taken, None };

void addQtOption(QCommandLineParser& parser, const char* name, Value value) {
    QCommandLineOption option(QString::fromLatin1(name));
    if (value == Value::Taken)
        option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
}

QString usage(const QCommandLineParser& parser, const QString& programPath) {
    // Name the command as it was typed, without its folder; Qt would use the full path, or a placeholder
    // when no application object exists yet.
    QString text = parser.helpText();
    const QString start = QStringLiteral("Usage: ");
    const qsizetype end = text.indexOf(QStringLiteral(" [options]"));
    if (text.startsWith(start) && end > start.size())
        text.replace(start.size(), end - start.size(), QFileInfo(programPath).fileName());
    return text;
}

CommandLineAnswer answer(int exitCode, QString out, QString err) {
    return CommandLineAnswer{false, exitCode, std::move(out), std::move(err)};
}

} // namespace

CommandLineAnswer readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style); -h and -v stay short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromLatin1(identity::Description));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's name and version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : QtOptionsWithValue)
        addQtOption(parser, name, Value::Taken);
    for (const char* name : QtFlags)
        addQtOption(parser, name, Value::None);

    const QString programPath = arguments.value(0);
    if (!parser.parse(arguments))
        return answer(WrongCommandLine, {},
                      parser.errorText() + QStringLiteral("\n\n") + usage(parser, programPath));
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return answer(WrongCommandLine, {},
                      QStringLiteral("Unexpected argument '%1'.\n\n").arg(extra.first()) +
                          usage(parser, programPath));
    if (parser.isSet(help))
        return answer(0, usage(parser, programPath), {});
    if (parser.isSet(version))
        return answer(0,
                      QStringLiteral("%1 %2\n").arg(QString::fromLatin1(identity::ProductName),
                                                    QString::fromLatin1(identity::Version)),
                      {});
    return {};
}

bool startFromCommandLine(int argc, char* argv[], int& exitCode) {
    if (argc <= 1) // started as the desktop starts it: nothing to read, and no time spent on it
        return true;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineAnswer answer = readCommandLine(arguments);
    exitCode = answer.exitCode;
    // An answer that did not reach standard output (a full disk, a closed stream) is a failure, said where it
    // can still be said.
    std::fputs(answer.standardOutput.toLocal8Bit().constData(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "Numivex: cannot write to standard output: %s\n", std::strerror(error));
        exitCode = AnswerNotWritten;
    }
    std::fputs(answer.standardError.toLocal8Bit().constData(), stderr);
    return answer.startProgram;
}

} // namespace numivex
