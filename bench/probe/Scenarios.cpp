#include "Scenarios.h"

#include "RunningProgram.h"

#include <algorithm>
#include <stdexcept>

namespace numivex::bench {

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t ReturnKey = 0xff0d;
constexpr auto Patience = 15s;
// A program started under a memory profiler takes a while to show its first window.
constexpr auto StartPatience = 120s;
// Long enough for the first paints and for objects deleted later to go.
constexpr auto Settle = 300ms;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void settle(XDesktop& desktop) {
    desktop.waitUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(Settle));
}

Mapping waitForWindow(XDesktop& desktop, std::size_t since, int width, const char* what,
                      std::chrono::milliseconds patience = Patience) {
    std::optional<Mapping> found;
    if (!desktop.waitUntil([&] { return (found = desktop.mappedSince(since, width)).has_value(); }, patience))
        throw std::runtime_error(std::string("timed out waiting for ") + what);
    return *found;
}

void waitForFocus(XDesktop& desktop, const Mapping& window, const char* what) {
    if (!desktop.waitForFocus(window.client, Patience))
        throw std::runtime_error(std::string("timed out waiting for the focus in ") + what);
}

// Program windows that appeared since `since` other than the one asked for.
int unaskedWindows(const XDesktop& desktop, std::size_t since, int wanted) {
    const auto& all = desktop.mappings();
    return static_cast<int>(
        std::count_if(all.begin() + static_cast<std::ptrdiff_t>(since), all.end(),
                      [wanted](const Mapping& m) { return !m.unmanaged && m.clientWidth != wanted; }));
}

bool wanted(const std::vector<int>& marks, int count) {
    return std::find(marks.begin(), marks.end(), count) != marks.end();
}

} // namespace

StartUp startOnce(XDesktop& desktop, const std::string& program) {
    const std::size_t since = desktop.mappings().size();
    const bool accessibility = false; // as most desktops start programs
    RunningProgram running(program, accessibility);
    const auto& all = desktop.mappings();
    std::size_t first = 0;
    const bool shown = desktop.waitUntil(
        [&] {
            for (std::size_t i = since; i < all.size(); ++i)
                if (!all[i].unmanaged)
                    return (first = i), true;
            return false;
        },
        StartPatience);
    if (!shown)
        throw std::runtime_error("timed out waiting for " + program + " to show a window");
    const double milliseconds = millisecondsBetween(running.startedAt(), all[first].at);
    const double processor = running.processorMilliseconds();
    settle(desktop);
    return StartUp{milliseconds, processor, running.memoryKiB("VmHWM")};
}

Readings readRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility, int cycles,
                        const std::vector<int>& residentAfter) {
    const std::size_t before = desktop.mappings().size();
    RunningProgram running(program, accessibility);
    Mapping main = waitForWindow(desktop, before, width::Main, "the main screen", StartPatience);
    waitForFocus(desktop, main, "the main screen");
    desktop.typeText("123456789");
    settle(desktop);

    Readings readings;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        std::size_t since = desktop.mappings().size();
        Clock::time_point pressed = Clock::now();
        desktop.pressKey(ReturnKey); // Find Out: the number box is not a button, so Enter runs the default
        const Mapping result = waitForWindow(desktop, since, width::Result, "the result screen");
        readings.findOut.push_back(millisecondsBetween(pressed, result.at));
        waitForFocus(desktop, result, "the result screen");
        readings.findOutFlashes += unaskedWindows(desktop, since, width::Result);

        since = desktop.mappings().size();
        pressed = Clock::now();
        desktop.pressKey(ReturnKey); // Back holds the focus
        main = waitForWindow(desktop, since, width::Main, "the main screen after Back");
        readings.back.push_back(millisecondsBetween(pressed, main.at));
        waitForFocus(desktop, main, "the main screen after Back");
        readings.backFlashes += unaskedWindows(desktop, since, width::Main);

        if (wanted(residentAfter, cycle)) {
            settle(desktop);
            readings.residentKiB[cycle] = running.memoryKiB("VmRSS");
        }
    }
    return readings;
}

std::map<int, long> openAboutRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility,
                                        int openings, const std::vector<int>& residentAfter) {
    const std::size_t before = desktop.mappings().size();
    RunningProgram running(program, accessibility);
    const Mapping main = waitForWindow(desktop, before, width::Main, "the main screen", StartPatience);
    waitForFocus(desktop, main, "the main screen");

    std::map<int, long> resident;
    for (int opening = 1; opening <= openings; ++opening) {
        const std::size_t since = desktop.mappings().size();
        desktop.pressKeyWithAlt('h');
        const auto& all = desktop.mappings();
        if (!desktop.waitUntil(
                [&] {
                    return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(since), all.end(),
                                       [](const Mapping& m) { return m.unmanaged; });
                },
                Patience))
            throw std::runtime_error("timed out waiting for the Help menu");
        desktop.pressKey('a');
        const Mapping about = waitForWindow(desktop, since, width::About, "the about screen");
        waitForFocus(desktop, about, "the about screen");
        desktop.pressKey(ReturnKey); // OK
        waitForFocus(desktop, main, "the main screen after the about screen");
        if (wanted(residentAfter, opening)) {
            settle(desktop);
            resident[opening] = running.memoryKiB("VmRSS");
        }
    }
    return resident;
}

} // namespace numivex::bench
