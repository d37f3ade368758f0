#include "app/CommandLine.h"
#include "app/FontWarmUp.h"
#include "app/Program.h"
#include "app/QtIdentity.h"
#include "platform/EndRequests.h"
#include "platform/QtDesktop.h"
#include "settings/SettingsStore.h"

#include <QApplication>

#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The threads that the toolkit and the font warm-up start would each get a memory arena of their own, and
// what one of them frees would stay out of reach of the others. The program does nearly all its work on one
// thread: one arena serves it with less memory.
void useOneMemoryArena() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace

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
    useOneMemoryArena();
    numivex::FontWarmUp fonts;
    QApplication application(argc, argv);
    fonts.applicationExists();
    // Hiding or closing the last visible window never ends the run: only CloseAllAndEnd does.
    QApplication::setQuitOnLastWindowClosed(false);

    numivex::QtDesktop desktop(numivex::InstanceCheck::defaultPlaces());
    numivex::SettingsStore settings(numivex::SettingsStore::defaultFilePath());
    numivex::Program program(desktop, settings);
    // Told to end by the system (kill, Ctrl+C, the desktop logging out): end as when the last screen closes.
    const numivex::EndRequests endRequests([&program] { program.CloseAllAndEnd(); });
    program.start();
    fonts.finish();
    return QApplication::exec();
}
