/*
 * Data-driven tests of readCommandLine. Each row gives the arguments after the program name, and
 * expects whether the program starts, the exit code, and how standard output and standard error
 * begin. An empty expectation means that stream must stay empty. A separate test checks that the
 * usage names the command by the file name it was typed with, and lists only the program's own
 * options.
 */
#include "app/CommandLine.h"

#include <QTest>

using namespace numivex;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void usageNamesTheCommandAsTyped();
};

void TestCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("startProgram");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outputStart"); // empty: nothing on standard output
    QTest::addColumn<QString>("errorStart");  // empty: nothing on standard error

    const QString version = QStringLiteral("Numivex 1.10\n");
    const QString usage = QStringLiteral("Usage: numivex [options]\n");

    QTest::newRow("nothing starts the program") << QStringList{} << true << 0 << QString() << QString();
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << QString();
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << QString();
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << usage << QString();
    QTest::newRow("-h") << QStringList{"-h"} << false << 0 << usage << QString();
    // When --help and --version are both given, the help text is printed, not the version.
    QTest::newRow("help wins over version")
        << QStringList{"--version", "--help"} << false << 0 << usage << QString();
    // A command-line error gives exit code 2, and its message is followed by a blank line and the
    // usage.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << false << 2 << QString()
                                    << QStringLiteral("Unknown option 'bogus'.\n\n") + usage;
    // A single-dash word is read as one unknown option named without its dash, rather than as a
    // run of one-letter options.
    QTest::newRow("unknown single-dash word")
        << QStringList{"-bogus"} << false << 2 << QString() << QStringLiteral("Unknown option 'bogus'.");
    // An unknown option outweighs --version: exit code 2 and nothing printed on standard output.
    QTest::newRow("unknown option beside --version")
        << QStringList{"--version", "--bogus"} << false << 2 << QString() << QStringLiteral("Unknown option");
    // No plain arguments are taken, not even a nine-digit number.
    QTest::newRow("an argument") << QStringList{"123456789"} << false << 2 << QString()
                                 << QStringLiteral("Unexpected argument '123456789'.\n\n") + usage;
    // Qt's own options are accepted and start the program, but one that takes a value is an error
    // without it.
    QTest::newRow("Qt option without its value") << QStringList{"-platform"} << false << 2 << QString()
                                                 << QStringLiteral("Missing value after '-platform'.");
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << true << 0 << QString()
                                    << QString();
    QTest::newRow("Qt's --style=") << QStringList{"--style=Fusion"} << true << 0 << QString() << QString();
    QTest::newRow("Qt's X11 options") << QStringList{"-display", ":0", "-name", "n", "-geometry", "+0+0"}
                                      << true << 0 << QString() << QString();
    // -reverse takes no value, so the --version after it is still read as an option.
    QTest::newRow("Qt's -reverse with --version")
        << QStringList{"-reverse", "--version"} << false << 0 << version << QString();
}

void TestCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, startProgram);
    QFETCH(int, exitCode);
    QFETCH(QString, outputStart);
    QFETCH(QString, errorStart);

    // The first argument is the program's path, as in the full argument list that readCommandLine
    // is given.
    arguments.prepend(QStringLiteral("/usr/games/numivex"));
    const CommandLineAnswer answer = readCommandLine(arguments);

    QCOMPARE(answer.startProgram, startProgram);
    QCOMPARE(answer.exitCode, exitCode);
    // Only the start of each stream is compared, and QVERIFY2 prints the actual text when a check
    // fails.
    if (outputStart.isEmpty())
        QCOMPARE(answer.standardOutput, QString());
    else
        QVERIFY2(answer.standardOutput.startsWith(outputStart), qPrintable(answer.standardOutput));
    if (errorStart.isEmpty())
        QCOMPARE(answer.standardError, QString());
    else
        QVERIFY2(answer.standardError.startsWith(errorStart), qPrintable(answer.standardError));
}

void TestCommandLine::usageNamesTheCommandAsTyped() {
    // Given a path to the executable, the usage shows only its file name.
    const CommandLineAnswer answer = readCommandLine({QStringLiteral("./build/src/NumivexApp"), "--help"});
    QVERIFY2(answer.standardOutput.startsWith(QStringLiteral("Usage: NumivexApp [options]\n")),
             qPrintable(answer.standardOutput));
    // The usage lists the program's own options and none of Qt's.
    QVERIFY(answer.standardOutput.contains(QStringLiteral("-v, --version")));
    QVERIFY(answer.standardOutput.contains(QStringLiteral("-h, --help")));
    // Qt's options are accepted by the reader but left out of the usage.
    QVERIFY(!answer.standardOutput.contains(QStringLiteral("platform")));
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
