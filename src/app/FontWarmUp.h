#pragma once

#include "kit/Look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <future>
#include <thread>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace numivex {

// The font work of the first window, begun on a thread of its own. Reading the font configuration is the
// largest single cost of the first window, and the toolkit does it on the first use of a font: the thread
// does it while the application connects to the display. Once the application exists, the thread goes on to
// fill the toolkit's font database and to find the stand-in for the family the screens ask for, while the
// program takes its instance lock and reads its settings. The toolkit guards its font database for use from
// any thread. The font configuration library comes with the toolkit where it uses one; where it does not,
// there is nothing to read early.
class FontWarmUp {
public:
    FontWarmUp() : thread_([ready = application_.get_future()]() mutable { run(ready); }) {}
    ~FontWarmUp() { finish(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object is built: the font database can be filled.
    void applicationExists() { tell(true); }

    // Waits for the thread; without an application object it stops after the font configuration.
    void finish() {
        tell(false);
        if (thread_.joinable())
            thread_.join();
    }

private:
    void tell(bool applicationExists) {
        if (!told_)
            application_.set_value(applicationExists);
        told_ = true;
    }

    static void run(std::future<bool>& ready) {
#if __has_include(<dlfcn.h>)
        using Initialise = int (*)();
        if (const auto initialise = reinterpret_cast<Initialise>(dlsym(RTLD_DEFAULT, "FcInit")))
            initialise();
#endif
        if (!ready.get())
            return;
        QFontDatabase::families();
        QFontInfo(look::verdana(8.25)).family();
    }

    std::promise<bool> application_;
    bool told_ = false;
    std::thread thread_;
};

} // namespace numivex
