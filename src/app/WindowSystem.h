#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace numivex {

// Exit status when there is no display to show the program on.
inline constexpr int NoDisplay = 3;

// Where the program's windows go, chosen before QApplication connects to anything.
enum class WindowSystem {
    X11,         // an X display is there, on a Wayland desktop too (through XWayland)
    AsQtChooses, // the user named a platform, or only a Wayland display is there
    None,        // nothing to show windows on
};

// The variables that name a display or a platform; empty when unset.
struct DisplayEnvironment {
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray qtPlatform;     // QT_QPA_PLATFORM

    static DisplayEnvironment current();
};

// X11 wherever an X display is named, because only there do the screens appear where they are placed (on
// Wayland the compositor places windows, and keeps none above the others); a platform the user chose
// (QT_QPA_PLATFORM, -platform) is left to Qt. `arguments` are the program's, the first being the program.
WindowSystem chooseWindowSystem(const QStringList& arguments, const DisplayEnvironment& environment);
// The same for main's argv and the process's environment.
WindowSystem chooseWindowSystem(int argc, char* argv[]);

// QApplication's argc and argv: the program's own, with "-platform xcb" added when X11 is chosen, so that Qt
// neither tries Wayland first nor warns that it could not. An option, not QT_QPA_PLATFORM: the browser and
// anything else the program starts keep the environment as it was. Lives as long as the application.
class QtArguments {
public:
    QtArguments(int argc, char* argv[], WindowSystem windowSystem);

    int& count() { return m_count; }
    char** values() { return m_values.data(); }

private:
    int m_count = 0;
    std::vector<char*> m_values;
};

// Says on standard error that there is no display, and gives the status to end with.
int reportNoDisplay();

} // namespace numivex
