/*
 * Tests the choice of window system made before Qt starts. chooseWindowSystem weighs the command
 * line against a DisplayEnvironment of X display, Wayland display, QT_QPA_PLATFORM, runtime folder
 * and the user's NUMIVEX_WINDOW_SYSTEM choice. reachableWindowSystem then checks that a chosen X
 * display can be opened, giving way to a working Wayland display or to None and saying why.
 * QtArguments builds the null-terminated argument list handed to Qt, adding -platform for an X11
 * or Wayland choice. The environment is passed to both functions as a value rather than read from
 * the process.
 */
#include "app/WindowSystem.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace numivex;

// Lets WindowSystem be a column of the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(numivex::WindowSystem)

class TestWindowSystem : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void x11IsAskedForAfterTheProgramsOwnArguments();
    void otherChoicesLeaveTheArgumentsAsTheyAre_data();
    void otherChoicesLeaveTheArgumentsAsTheyAre();
    void anX11DisplayThatCannotBeOpenedIsSaidOrGivesWayToWayland_data();
    void anX11DisplayThatCannotBeOpenedIsSaidOrGivesWayToWayland();
    void waylandIsAskedForWhenItTakesOver();
};

void TestWindowSystem::choice_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<QByteArray>("chosen"); // NUMIVEX_WINDOW_SYSTEM
    QTest::addColumn<WindowSystem>("expected");

    const QStringList none;
    const QByteArray unset;
    // An X display wins whenever one is named, even beside Wayland; Wayland alone is left to Qt;
    // with neither there is nothing to show windows on.
    QTest::newRow("X11 desktop") << none << QByteArray(":0") << QByteArray() << QByteArray() << unset
                                 << WindowSystem::X11;
    QTest::newRow("Wayland desktop with XWayland")
        << none << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << unset << WindowSystem::X11;
    QTest::newRow("Wayland without XWayland") << none << QByteArray() << QByteArray("wayland-0")
                                              << QByteArray() << unset << WindowSystem::AsQtChooses;
    QTest::newRow("no display at all")
        << none << QByteArray() << QByteArray() << QByteArray() << unset << WindowSystem::None;
    QTest::newRow("-display names an X display")
        << QStringList{"-display", ":5"} << QByteArray() << QByteArray() << QByteArray() << unset
        << WindowSystem::X11;
    QTest::newRow("--display too") << QStringList{"--display", ":5"} << QByteArray() << QByteArray()
                                   << QByteArray() << unset << WindowSystem::X11;
    // A platform named to Qt, in its environment variable or in the arguments with one dash or
    // two, leaves the choice to Qt.
    QTest::newRow("QT_QPA_PLATFORM chosen on Wayland")
        << none << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland") << unset
        << WindowSystem::AsQtChooses;
    QTest::newRow("QT_QPA_PLATFORM without a display")
        << none << QByteArray() << QByteArray() << QByteArray("offscreen") << unset
        << WindowSystem::AsQtChooses;
    QTest::newRow("-platform chosen on Wayland")
        << QStringList{"-platform", "wayland"} << QByteArray(":0") << QByteArray("wayland-0") << QByteArray()
        << unset << WindowSystem::AsQtChooses;
    QTest::newRow("--platform without a display")
        << QStringList{"--platform", "offscreen"} << QByteArray() << QByteArray() << QByteArray() << unset
        << WindowSystem::AsQtChooses;
    // The user's choice for a scaled Wayland output, which cannot be told before Qt connects.
    QTest::newRow("Wayland chosen on a Wayland desktop with XWayland")
        << none << QByteArray(":0") << QByteArray("wayland-0") << unset << QByteArray("wayland")
        << WindowSystem::Wayland;
    // The choice is read without regard to case.
    QTest::newRow("Wayland chosen, in capitals, without XWayland")
        << none << unset << QByteArray("wayland-0") << unset << QByteArray("Wayland")
        << WindowSystem::Wayland;
    // Choosing Wayland with no Wayland display falls back to the X display.
    QTest::newRow("Wayland chosen where there is none: X11")
        << none << QByteArray(":0") << unset << unset << QByteArray("wayland") << WindowSystem::X11;
    QTest::newRow("X11 chosen on a Wayland desktop with XWayland")
        << none << QByteArray(":0") << QByteArray("wayland-0") << unset << QByteArray("x11")
        << WindowSystem::X11;
    // A platform named on the command line outranks the user's choice.
    QTest::newRow("a platform named for Qt goes before the choice")
        << QStringList{"-platform", "xcb"} << QByteArray(":0") << QByteArray("wayland-0") << unset
        << QByteArray("wayland") << WindowSystem::AsQtChooses;
}

void TestWindowSystem::choice() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, chosen);
    QFETCH(WindowSystem, expected);

    // The argument list is read as a whole command line, so it begins with a program path as
    // argv[0] would.
    arguments.prepend(QStringLiteral("/usr/games/numivex"));
    QCOMPARE(
        chooseWindowSystem(arguments, DisplayEnvironment{display, waylandDisplay, qtPlatform, {}, chosen}),
        expected);
}

void TestWindowSystem::x11IsAskedForAfterTheProgramsOwnArguments() {
    char program[] = "numivex";
    char style[] = "-style";
    char fusion[] = "Fusion";
    char* argv[] = {program, style, fusion, nullptr};
    // For X11 the program's own arguments come first, unchanged, and -platform xcb follows them.
    QtArguments qtArguments(3, argv, WindowSystem::X11);

    QCOMPARE(qtArguments.count(), 5);
    const QStringList expected{"numivex", "-style", "Fusion", "-platform", "xcb"};
    for (int i = 0; i < qtArguments.count(); ++i)
        QCOMPARE(QString::fromLatin1(qtArguments.values()[i]), expected.at(i));
    // The list ends in a null pointer, as a C argv does.
    QCOMPARE(qtArguments.values()[qtArguments.count()], nullptr);
}

void TestWindowSystem::otherChoicesLeaveTheArgumentsAsTheyAre_data() {
    QTest::addColumn<WindowSystem>("windowSystem");
    QTest::newRow("as Qt chooses") << WindowSystem::AsQtChooses;
    QTest::newRow("none") << WindowSystem::None;
}

void TestWindowSystem::otherChoicesLeaveTheArgumentsAsTheyAre() {
    QFETCH(WindowSystem, windowSystem);
    char program[] = "numivex";
    char platform[] = "-platform";
    char wayland[] = "wayland";
    char* argv[] = {program, platform, wayland, nullptr};
    // Even with -platform already given, neither choice adds or changes an argument.
    QtArguments qtArguments(3, argv, windowSystem);

    QCOMPARE(qtArguments.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qtArguments.values()[i], argv[i]);
    QCOMPARE(qtArguments.values()[3], nullptr);
}

// Every row names an X display that cannot be opened, and what happens then rests on Wayland: a
// listening socket with the plugin present takes over, while no socket ("missing") or no plugin
// leaves None. The problem is said in every row, even when Wayland takes over.
void TestWindowSystem::anX11DisplayThatCannotBeOpenedIsSaidOrGivesWayToWayland_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("wayland"); // "answers", "missing" (no socket), "no plugin", or none
    QTest::addColumn<WindowSystem>("expected");
    QTest::addColumn<QString>("problem");

    const QString nobody = QStringLiteral("cannot open the display :179: no X server answers there, or it "
                                          "refused the connection");
    const QStringList none;
    QTest::newRow("no X server there") << none << QByteArray(":179") << "" << WindowSystem::None << nobody;
    // A name that is not a display at all gets its own message.
    QTest::newRow("no display name") << none << QByteArray("bogus!!") << "" << WindowSystem::None
                                     << "cannot open the display bogus!!: that is no display name";
    QTest::newRow("-display names one with no server")
        << QStringList{"-display", ":179"} << QByteArray() << "" << WindowSystem::None << nobody;
    QTest::newRow("a Wayland display answers")
        << none << QByteArray(":179") << "answers" << WindowSystem::Wayland << nobody;
    QTest::newRow("WAYLAND_DISPLAY with nobody there")
        << none << QByteArray(":179") << "missing" << WindowSystem::None << nobody;
    QTest::newRow("a Wayland display Qt cannot show windows on")
        << none << QByteArray(":179") << "no plugin" << WindowSystem::None << nobody;
}

void TestWindowSystem::anX11DisplayThatCannotBeOpenedIsSaidOrGivesWayToWayland() {
    // Qt aborts on an X display it cannot open, with advice to reinstall the program.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, display);
    QFETCH(QString, wayland);
    QFETCH(WindowSystem, expected);
    QFETCH(QString, problem);
    // An X server really listening on :179 would open the display and spoil every row.
    if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X179")))
        QSKIP("an X server runs at :179 here");
    arguments.prepend(QStringLiteral("/usr/games/numivex"));

    // Qt's Wayland plugin, as Qt would find it, or a folder without one.
    QTemporaryDir plugins;
    QVERIFY(QDir(plugins.path()).mkpath(QStringLiteral("platforms")));
    // An empty file under platforms is all that stands for the plugin; the "no plugin" row leaves
    // the folder empty.
    if (wayland != QStringLiteral("no plugin")) {
        QFile plugin(plugins.filePath(QStringLiteral("platforms/libqwayland-generic.so")));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
    }
    const QByteArray previousPluginPath = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(plugins.path()));
    // QVERIFY and QCOMPARE return from the test on failure; the guard still puts QT_PLUGIN_PATH
    // back, so later rows and tests see the machine's own value.
    const auto restore = qScopeGuard([&] { qputenv("QT_PLUGIN_PATH", previousPluginPath); });
    QTemporaryDir runtime;
    QLocalServer compositor;
    // The local server stands for a compositor: its socket in the runtime folder is what
    // WAYLAND_DISPLAY names. In the "missing" row the name is given but nothing listens.
    if (wayland == QStringLiteral("answers") || wayland == QStringLiteral("no plugin"))
        QVERIFY(compositor.listen(runtime.filePath(QStringLiteral("wayland-9"))));
    const QByteArray waylandDisplay = wayland.isEmpty() ? QByteArray() : QByteArray("wayland-9");

    const DisplayEnvironment environment{display, waylandDisplay, {}, QFile::encodeName(runtime.path()), {}};
    const WindowSystem chosen = chooseWindowSystem(arguments, environment);
    // An X display is named in every row, so the choice itself is always X11; only the
    // reachability check tells the rows apart.
    QCOMPARE(chosen, WindowSystem::X11);
    QString said;
    QCOMPARE(reachableWindowSystem(chosen, arguments, environment, said), expected);
    QCOMPARE(said, problem);
}

void TestWindowSystem::waylandIsAskedForWhenItTakesOver() {
    char program[] = "numivex";
    char* argv[] = {program, nullptr};
    // With no arguments of its own, the program gets -platform wayland right after its name.
    QtArguments qtArguments(1, argv, WindowSystem::Wayland);
    QCOMPARE(qtArguments.count(), 3);
    QCOMPARE(QByteArray(qtArguments.values()[1]), QByteArray("-platform"));
    QCOMPARE(QByteArray(qtArguments.values()[2]), QByteArray("wayland"));
}

// No GUI application is made: the code under test runs before Qt's and needs none.
QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_window_system.moc"
