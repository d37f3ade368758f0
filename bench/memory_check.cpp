// The memory guard that the tests run on the release build: a copy of Numivex reads 300 times (Find Out,
// Back) and opens the about screen 100 times in between, all through real X keys, and fails when its resident
// memory grew by more than the limit after the tenth reading, with the accessibility bridge off and on. It
// measures memory, not time, so a busy machine makes it slower but not wrong.
//
// Usage: numivex_memory_check PROGRAM [--limit-kib N] [--cycles N] [--openings N]
#include "probe/Scenarios.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace numivex::bench;

namespace {

struct Limits {
    std::string program;
    long growthKiB = 300;
    int cycles = 300;
    int openings = 100;
};

// The first readings fill the toolkit's caches (fonts, glyphs, the style's pixmaps) for good: growth counts
// from here.
constexpr int Baseline = 10;

Limits parse(int argc, char* argv[]) {
    if (argc < 2)
        throw std::invalid_argument("usage: numivex_memory_check PROGRAM [--limit-kib N] [--cycles N] "
                                    "[--openings N]");
    Limits limits{argv[1]};
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const int value = std::stoi(argv[i + 1]);
        if (name == "--limit-kib")
            limits.growthKiB = value;
        else if (name == "--cycles")
            limits.cycles = value;
        else if (name == "--openings")
            limits.openings = value;
        else
            throw std::invalid_argument("unknown option " + std::string(name));
    }
    if (limits.cycles <= Baseline)
        throw std::invalid_argument("growth counts from the tenth reading: give more cycles");
    return limits;
}

// Returns the growth in KiB from the tenth reading to the last about screen closed.
long growth(XDesktop& desktop, const Limits& limits, bool accessibility) {
    ProgramOnScreen copy(desktop, limits.program, accessibility);
    copy.typeNumber();
    Readings readings;
    long baseline = 0;
    long halfway = 0;
    // The about screen's openings spread evenly over the readings, so that by the tenth reading both kinds
    // of step have been made a few times.
    int opened = 0;
    for (int cycle = 1; cycle <= limits.cycles; ++cycle) {
        copy.readOnce(readings);
        for (; opened < limits.openings * cycle / limits.cycles; ++opened)
            copy.openAboutOnce();
        if (cycle == Baseline)
            baseline = copy.settledResidentKiB();
        if (cycle == limits.cycles / 2)
            halfway = copy.settledResidentKiB();
    }
    const long atEnd = copy.settledResidentKiB();
    std::printf("accessibility %-3s: resident memory after reading %d %ld KiB, after reading %d %ld KiB, "
                "after reading %d (%d about screens in all) %ld KiB: %+ld KiB (limit %ld)\n",
                accessibility ? "on" : "off", Baseline, baseline, limits.cycles / 2, halfway, limits.cycles,
                opened, atEnd, atEnd - baseline, limits.growthKiB);
    std::fflush(stdout);
    return atEnd - baseline;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const Limits limits = parse(argc, argv);
        XDesktop desktop;
        bool grew = false;
        for (const bool accessibility : {false, true})
            grew = growth(desktop, limits, accessibility) > limits.growthKiB || grew;
        if (desktop.focusRequests() > 0)
            std::printf("The window manager left a window without the keyboard %d times; it was asked to "
                        "make it active.\n",
                        desktop.focusRequests());
        if (grew) {
            std::fprintf(stderr,
                         "numivex_memory_check: resident memory grew by more than %ld KiB: something "
                         "made for a reading or an about screen is kept\n",
                         limits.growthKiB);
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "numivex_memory_check: %s\n", error.what());
        return 2;
    }
}
