#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/QtIdentity.h"
#include "platform/EndRequests.h"
#include "platform/QtDesktop.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <thread>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace {

// Reading the font configuration is the largest single cost of the first window, and the toolkit does it on
// the first use of a font. Done on a thread of its own while the application connects to the display, it is
// ready by then. The font configuration library comes with the toolkit where it uses one; where it does not,
// there is nothing to warm.
std::thread warmUpFontConfiguration() {
    return std::thread([] {
#if __has_include(<dlfcn.h>)
        using Initialise = int (*)();
        if (const auto initialise = reinterpret_cast<Initialise>(dlsym(RTLD_DEFAULT, "FcInit")))
            initialise();
#endif
    });
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and --version answer before any window, display connection or instance lock exists.
    numivex::applyQtIdentity();
    if (int exitCode = 0; !numivex::startFromCommandLine(argc, argv, exitCode))
        return exitCode;

    std::thread fonts = warmUpFontConfiguration();
    QApplication application(argc, argv);
    fonts.join();
    // Hiding or closing the last visible window never ends the run: only CloseAllAndEnd does.
    QApplication::setQuitOnLastWindowClosed(false);

    numivex::QtDesktop desktop(numivex::InstanceCheck::defaultPlaces());
    numivex::SettingsStore settings(numivex::SettingsStore::defaultFilePath());
    numivex::Program program(desktop, settings);
    // Told to end by the system (kill, Ctrl+C, the desktop logging out): end as when the last screen closes.
    const numivex::EndRequests endRequests([&program] { program.CloseAllAndEnd(); });
    program.start();
    return QApplication::exec();
}
