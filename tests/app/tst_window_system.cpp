#include "app/WindowSystem.h"

#include <QTest>

using namespace numivex;

Q_DECLARE_METATYPE(numivex::WindowSystem)

class TestWindowSystem : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void x11IsAskedForAfterTheProgramsOwnArguments();
    void otherChoicesLeaveTheArgumentsAsTheyAre_data();
    void otherChoicesLeaveTheArgumentsAsTheyAre();
};

void TestWindowSystem::choice_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<WindowSystem>("expected");

    const QStringList none;
    QTest::newRow("X11 desktop") << none << QByteArray(":0") << QByteArray() << QByteArray()
                                 << WindowSystem::X11;
    QTest::newRow("Wayland desktop with XWayland")
        << none << QByteArray(":0") << QByteArray("wayland-0") << QByteArray() << WindowSystem::X11;
    QTest::newRow("Wayland without XWayland")
        << none << QByteArray() << QByteArray("wayland-0") << QByteArray() << WindowSystem::AsQtChooses;
    QTest::newRow("no display at all")
        << none << QByteArray() << QByteArray() << QByteArray() << WindowSystem::None;
    QTest::newRow("-display names an X display")
        << QStringList{"-display", ":5"} << QByteArray() << QByteArray() << QByteArray() << WindowSystem::X11;
    QTest::newRow("--display too") << QStringList{"--display", ":5"} << QByteArray() << QByteArray()
                                   << QByteArray() << WindowSystem::X11;
    QTest::newRow("QT_QPA_PLATFORM chosen on Wayland") << none << QByteArray(":0") << QByteArray("wayland-0")
                                                       << QByteArray("wayland") << WindowSystem::AsQtChooses;
    QTest::newRow("QT_QPA_PLATFORM without a display")
        << none << QByteArray() << QByteArray() << QByteArray("offscreen") << WindowSystem::AsQtChooses;
    QTest::newRow("-platform chosen on Wayland")
        << QStringList{"-platform", "wayland"} << QByteArray(":0") << QByteArray("wayland-0") << QByteArray()
        << WindowSystem::AsQtChooses;
    QTest::newRow("--platform without a display")
        << QStringList{"--platform", "offscreen"} << QByteArray() << QByteArray() << QByteArray()
        << WindowSystem::AsQtChooses;
}

void TestWindowSystem::choice() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, qtPlatform);
    QFETCH(WindowSystem, expected);

    arguments.prepend(QStringLiteral("/usr/games/numivex"));
    QCOMPARE(chooseWindowSystem(arguments, DisplayEnvironment{display, waylandDisplay, qtPlatform}),
             expected);
}

void TestWindowSystem::x11IsAskedForAfterTheProgramsOwnArguments() {
    char program[] = "numivex";
    char style[] = "-style";
    char fusion[] = "Fusion";
    char* argv[] = {program, style, fusion, nullptr};
    QtArguments qtArguments(3, argv, WindowSystem::X11);

    QCOMPARE(qtArguments.count(), 5);
    const QStringList expected{"numivex", "-style", "Fusion", "-platform", "xcb"};
    for (int i = 0; i < qtArguments.count(); ++i)
        QCOMPARE(QString::fromLatin1(qtArguments.values()[i]), expected.at(i));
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
    QtArguments qtArguments(3, argv, windowSystem);

    QCOMPARE(qtArguments.count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qtArguments.values()[i], argv[i]);
    QCOMPARE(qtArguments.values()[3], nullptr);
}

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_window_system.moc"
