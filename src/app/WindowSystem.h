#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace numivex {

// Exit status when there is no display to show the program on.
inline constexpr int NoDisplay = 3;

// Where the program's windows go, chosen before QApplication connects to anything.
enum class WindowSystem {
    X11,     // an X display is there, on a Wayland desktop too (through XWayland)
    Wayland, // the user chose it where a Wayland display is named (NUMIVEX_WINDOW_SYSTEM=wayland), or the X
             // display named cannot be opened and a Wayland display answers
    AsQtChooses, // the user named a platform, or only a Wayland display is there
    None,        // nothing to show windows on
};

// The variables that name a display or a platform; empty when unset.
struct DisplayEnvironment {
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray qtPlatform;     // QT_QPA_PLATFORM
    QByteArray runtimeFolder;  // XDG_RUNTIME_DIR, where WAYLAND_DISPLAY's socket is
    QByteArray chosen;         // NUMIVEX_WINDOW_SYSTEM: "wayland" or "x11", the user's choice

    static DisplayEnvironment current();
};

// X11 wherever an X display is named, because only there do the screens appear where they are placed (on
// Wayland the compositor places windows, and keeps none above the others); Wayland where the user chose it
// (NUMIVEX_WINDOW_SYSTEM=wayland: sharp on a scaled output, which the compositor stretches X11 windows to)
// and a Wayland display is named; a platform the user named for Qt (QT_QPA_PLATFORM, -platform) is left to
// Qt. Whether an output is scaled cannot be told before Qt connects: the variables that say a scale
// (QT_SCALE_FACTOR, GDK_SCALE) are as much an X11 desktop's. `arguments` are the program's, the first being
// the program.
WindowSystem chooseWindowSystem(const QStringList& arguments, const DisplayEnvironment& environment);

// The X display that X11 means: the value of -display, or else DISPLAY.
QByteArray x11DisplayName(const QStringList& arguments, const DisplayEnvironment& environment);

// Where X11 was chosen, whether its display can be opened: Qt would abort on one it cannot open. If it
// cannot, Wayland where WAYLAND_DISPLAY answers and Qt can show windows there, else None; `problem` then
// says what happened. Any other choice is kept as it is.
WindowSystem reachableWindowSystem(WindowSystem chosen, const QStringList& arguments,
                                   const DisplayEnvironment& environment, QString& problem);

// Both steps for main's argv and the process's environment; `problem` as above.
WindowSystem chooseWindowSystem(int argc, char* argv[], QString& problem);

// QApplication's argc and argv: the program's own, with "-platform xcb" added when X11 is chosen, so that Qt
// neither tries Wayland first nor warns that it could not ("-platform wayland" when Wayland is). An option,
// not QT_QPA_PLATFORM: the browser and anything else the program starts keep the environment as it was. Lives
// as long as the application.
class QtArguments {
public:
    QtArguments(int argc, char* argv[], WindowSystem windowSystem);

    int& count() { return m_count; }
    char** values() { return m_values.data(); }

private:
    int m_count = 0;
    std::vector<char*> m_values;
};

// Says on standard error that there is no display (or why the one named cannot be opened), and gives the
// status to end with.
int reportNoDisplay(const QString& problem = QString());

// Says on standard error why the X display is not used, and that Wayland's is.
void reportWaylandInstead(const QString& problem);

} // namespace numivex
