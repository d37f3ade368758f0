#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/QtIdentity.h"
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

#if defined(SIGXFSZ)
    // Under a file-size limit a write past it would end the process; ignored, the write fails and is
    // skipped like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // No thread reads the fonts while the application connects, and the C library keeps its memory arenas.
    // A build with both, against the same build without, over 12 runs of `numivex_bench --only startup
    // --runs 31` (the two builds alternating): start-up time 1.007 times (median; 0.83 to 1.46, faster in 5
    // of 12), processor time 1.079 times, peak memory 1.002 times. One arena alone: peak memory 1.000 times.
    QApplication application(argc, argv);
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
