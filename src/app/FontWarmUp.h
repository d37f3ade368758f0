#pragma once

#include "kit/Look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <atomic>
#include <thread>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace numivex {

// The font work of the first window, begun on a thread of its own. Reading the font configuration is the
// largest single cost of the first window, and the toolkit does it on the first use of a font: the thread
// does it while the application connects to the display. Once the application exists, the thread goes on to
// fill the toolkit's font database and to find the stand-in for the family the screens ask for, while the
// program takes its instance check and reads its settings. The toolkit guards its font database for use from
// any thread. The font configuration library comes with the toolkit where it uses one; where it does not,
// there is nothing to read early.
class FontWarmUp {
public:
    FontWarmUp() : thread_([this] { run(); }) {}
    ~FontWarmUp() { finish(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object is built: the font database can be filled.
    void applicationExists() { tell(Exists); }

    // Waits for the thread; without an application object it stops after the font configuration.
    void finish() {
        tell(Absent);
        if (thread_.joinable())
            thread_.join();
    }

private:
    enum Application : int { Unknown, Exists, Absent };

    // The first word counts; waiting and waking go through the atomic alone.
    void tell(Application state) {
        int unknown = Unknown;
        if (application_.compare_exchange_strong(unknown, state))
            application_.notify_one();
    }

    void run() {
#if __has_include(<dlfcn.h>)
        using Initialise = int (*)();
        if (const auto initialise = reinterpret_cast<Initialise>(dlsym(RTLD_DEFAULT, "FcInit")))
            initialise();
#endif
        application_.wait(Unknown);
        if (application_.load() != Exists)
            return;
        QFontDatabase::families();
        QFontInfo(look::verdana(8.25)).family();
    }

    std::atomic<int> application_{Unknown};
    std::thread thread_; // last, so that it starts once the rest is in place
};

} // namespace numivex
