#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/QtIdentity.h"
#include "app/WindowSystem.h"
#include "kit/FocusRing.h"
#include "platform/EndRequests.h"
#include "platform/QtDesktop.h"
#include "settings/SettingsStore.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[]) {
    // --help and --version answer before any window, display connection or instance lock exists.
    numivex::applyQtIdentity();
    if (int exitCode = 0; !numivex::startFromCommandLine(argc, argv, exitCode))
        return exitCode;
    // X11 wherever there is an X display, a Wayland desktop's too; without any display, a plain message.
    // An X display that cannot be opened gives way to a Wayland display that answers, or is said plainly.
    QString displayProblem;
    const numivex::WindowSystem windowSystem = numivex::chooseWindowSystem(argc, argv, displayProblem);
    if (windowSystem == numivex::WindowSystem::None)
        return numivex::reportNoDisplay(displayProblem);
    if (windowSystem == numivex::WindowSystem::Wayland && !displayProblem.isEmpty())
        numivex::reportWaylandInstead(displayProblem);
    numivex::QtArguments qtArguments(argc, argv, windowSystem);

#if defined(SIGXFSZ)
    // Under a file-size limit a write past it would end the process; ignored, the write fails and is
    // skipped like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication application(qtArguments.count(), qtArguments.values());
    // Hiding or closing the last visible window never ends the run: only CloseAllAndEnd does.
    QApplication::setQuitOnLastWindowClosed(false);

    numivex::QtDesktop desktop(numivex::InstanceCheck::defaultPlaces());
    // Message boxes show the keyboard focus as the screens do.
    desktop.prepareMessageBoxesWith(numivex::showKeyboardFocus);
    numivex::SettingsStore settings(numivex::SettingsStore::defaultFilePath());
    numivex::Program program(desktop, settings);
    // Told to end by the system (kill, Ctrl+C, the desktop logging out): end as when the last screen closes.
    const numivex::EndRequests endRequests([&program] { program.CloseAllAndEnd(); });
    program.start();
    return QApplication::exec();
}
