/*
 * Picks the window system Qt will connect to before any QApplication exists, and hands that choice
 * to Qt as extra arguments. The first chooseWindowSystem reads only variables and options.
 * reachableWindowSystem then probes the chosen display and may switch between X11 and Wayland or
 * give None, leaving a reason in `problem`. The argc/argv overload runs the two in that order on
 * one snapshot of the environment. QtArguments turns the result into Qt's argc and argv, and the
 * two report functions write the outcome to standard error.
 */
#include "app/WindowSystem.h"

#include "identity/ApplicationIdentity.h"
#include "platform/DisplayProbe.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdio>

namespace numivex {

namespace {

// Plain char arrays rather than string literals because argv's entries are char*; being static,
// the pointers that QtArguments stores stay valid for the whole run.
char platformOption[] = "-platform";
char x11Platform[] = "xcb";
char waylandPlatform[] = "wayland";

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// Qt reads its own options with one dash or two.
bool hasQtOption(const QStringList& arguments, const char* name) {
    const QString oneDash = QStringLiteral("-") + QLatin1String(name);
    return arguments.contains(oneDash) || arguments.contains(QStringLiteral("-") + oneDash);
}

// Whether Qt has its Wayland platform plugin: without it, "-platform wayland" aborts as a lost X display
// does.
bool qtCanShowWindowsOnWayland() {
    // Any file whose name contains "qwayland" in a platforms folder counts, first under Qt's own
    // plugin path, then under each QT_PLUGIN_PATH entry; empty entries are dropped so they do not
    // turn into "/platforms".
    const QString folder = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    QStringList folders{folder};
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders.append(path + QStringLiteral("/platforms"));
    for (const QString& each : folders)
        if (!QDir(each).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty())
            return true;
    return false;
}
#endif

} // namespace

DisplayEnvironment DisplayEnvironment::current() {
    return {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM"),
            qgetenv("XDG_RUNTIME_DIR"), qgetenv("NUMIVEX_WINDOW_SYSTEM")};
}

WindowSystem chooseWindowSystem(const QStringList& arguments, const DisplayEnvironment& environment) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    return WindowSystem::AsQtChooses; // one window system, always there
#else
    // The checks run in priority order: a platform named for Qt wins, then an explicit Wayland
    // choice, then any X display, then a lone Wayland display. For example, DISPLAY=:0 with
    // WAYLAND_DISPLAY=wayland-0 gives X11, unless NUMIVEX_WINDOW_SYSTEM is "wayland" in any letter
    // case.
    if (!environment.qtPlatform.isEmpty() || hasQtOption(arguments, "platform"))
        return WindowSystem::AsQtChooses;
    if (environment.chosen.toLower() == "wayland" && !environment.waylandDisplay.isEmpty())
        return WindowSystem::Wayland;
    if (!environment.display.isEmpty() || hasQtOption(arguments, "display"))
        return WindowSystem::X11;
    if (!environment.waylandDisplay.isEmpty())
        return WindowSystem::AsQtChooses;
    return WindowSystem::None;
#endif
}

// Scanning backwards from the second-to-last argument means the value at i+1 always exists and
// index 0, the program, is never read. For "prog -display :1 -display :2" the result is ":2", and
// a trailing "-display" with no value is ignored.
QByteArray x11DisplayName(const QStringList& arguments, const DisplayEnvironment& environment) {
    // Qt takes the last -display given.
    for (qsizetype i = arguments.size() - 2; i >= 1; --i)
        if (arguments[i] == QStringLiteral("-display") || arguments[i] == QStringLiteral("--display"))
            return arguments[i + 1].toLocal8Bit();
    return environment.display;
}

WindowSystem reachableWindowSystem(WindowSystem chosen, const QStringList& arguments,
                                   const DisplayEnvironment& environment, QString& problem) {
    // Cleared first, so an empty `problem` on return means no display failed; when Wayland comes
    // back with `problem` set, main reports that X11 was given up.
    problem.clear();
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    return chosen;
#else
    if (chosen == WindowSystem::Wayland) {
        const bool answers = waylandDisplayAnswers(environment.waylandDisplay, environment.runtimeFolder);
        if (answers && qtCanShowWindowsOnWayland())
            return WindowSystem::Wayland;
        // Chosen, but Qt cannot show windows there: X11 where it can, rather than Qt's abort.
        if (environment.display.isEmpty() && !hasQtOption(arguments, "display")) {
            problem = answers ? QStringLiteral("cannot show windows on Wayland: Qt's Wayland support "
                                               "(qt6-wayland) is not installed")
                              : QStringLiteral("cannot open the Wayland display %1")
                                    .arg(QString::fromLocal8Bit(environment.waylandDisplay));
            return WindowSystem::None;
        }
        chosen = WindowSystem::X11;
    }
    if (chosen != WindowSystem::X11)
        return chosen;
    const QByteArray name = x11DisplayName(arguments, environment);
    const QString why = x11DisplayProblem(name);
    if (why.isEmpty())
        return WindowSystem::X11;
    problem = QStringLiteral("cannot open the display %1: %2").arg(QString::fromLocal8Bit(name), why);
    // The X problem stays in `problem` even when Wayland answers, which is how main knows to say
    // that Wayland is used instead.
    if (waylandDisplayAnswers(environment.waylandDisplay, environment.runtimeFolder) &&
        qtCanShowWindowsOnWayland())
        return WindowSystem::Wayland;
    return WindowSystem::None;
#endif
}

WindowSystem chooseWindowSystem(int argc, char* argv[], QString& problem) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const DisplayEnvironment environment = DisplayEnvironment::current();
    return reachableWindowSystem(chooseWindowSystem(arguments, environment), arguments, environment, problem);
}

// m_values holds argv's own pointers, then the option pair, then a null; m_count leaves the null
// out, so argc 2 with X11 gives a count of 4 over five entries.
QtArguments::QtArguments(int argc, char* argv[], WindowSystem windowSystem)
    : m_count(argc), m_values(argv, argv + argc) {
    if (windowSystem == WindowSystem::X11 || windowSystem == WindowSystem::Wayland) {
        m_values.push_back(platformOption);
        m_values.push_back(windowSystem == WindowSystem::X11 ? x11Platform : waylandPlatform);
        m_count += 2;
    }
    m_values.push_back(nullptr); // argv[argc], as the C runtime leaves it
}

void reportWaylandInstead(const QString& problem) {
    std::fprintf(stderr, "%s %s; the windows go to the Wayland display instead.\n", identity::ProductName,
                 problem.toLocal8Bit().constData());
}

// Both branches end with NoDisplay; the general message is used only when no specific reason was
// recorded.
int reportNoDisplay(const QString& problem) {
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s %s.\n", identity::ProductName, problem.toLocal8Bit().constData());
        return NoDisplay;
    }
    std::fprintf(stderr,
                 "%s needs a graphical desktop: no X11 or Wayland display was found (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\n",
                 identity::ProductName);
    return NoDisplay;
}

} // namespace numivex
