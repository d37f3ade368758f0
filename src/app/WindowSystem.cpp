#include "app/WindowSystem.h"

#include "identity/ApplicationIdentity.h"

#include <cstdio>

namespace numivex {

namespace {

char platformOption[] = "-platform";
char x11Platform[] = "xcb";

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// Qt reads its own options with one dash or two.
bool hasQtOption(const QStringList& arguments, const char* name) {
    const QString oneDash = QStringLiteral("-") + QLatin1String(name);
    return arguments.contains(oneDash) || arguments.contains(QStringLiteral("-") + oneDash);
}
#endif

} // namespace

DisplayEnvironment DisplayEnvironment::current() {
    return {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
}

WindowSystem chooseWindowSystem(const QStringList& arguments, const DisplayEnvironment& environment) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    return WindowSystem::AsQtChooses; // one window system, always there
#else
    if (!environment.qtPlatform.isEmpty() || hasQtOption(arguments, "platform"))
        return WindowSystem::AsQtChooses;
    if (!environment.display.isEmpty() || hasQtOption(arguments, "display"))
        return WindowSystem::X11;
    if (!environment.waylandDisplay.isEmpty())
        return WindowSystem::AsQtChooses;
    return WindowSystem::None;
#endif
}

WindowSystem chooseWindowSystem(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return chooseWindowSystem(arguments, DisplayEnvironment::current());
}

QtArguments::QtArguments(int argc, char* argv[], WindowSystem windowSystem)
    : m_count(argc), m_values(argv, argv + argc) {
    if (windowSystem == WindowSystem::X11) {
        m_values.push_back(platformOption);
        m_values.push_back(x11Platform);
        m_count += 2;
    }
    m_values.push_back(nullptr); // argv[argc], as the C runtime leaves it
}

int reportNoDisplay() {
    std::fprintf(stderr,
                 "%s needs a graphical desktop: no X11 or Wayland display was found (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\n",
                 identity::ProductName);
    return NoDisplay;
}

} // namespace numivex
