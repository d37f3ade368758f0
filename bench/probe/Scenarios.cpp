/*
 * Drives one copy of the program through its screens with faked keys, and times each step from the
 * key press to the moment the expected window's map reached the desktop watcher. Windows are told
 * apart only by client width. Every wait looks only at mappings from an index taken before the
 * step, so windows left from earlier steps never match. ProgramOnScreen keeps the copy alive and
 * remembers its current main window, the repeating functions loop its steps, and memory is read
 * only after a settle pause.
 */
#include "Scenarios.h"

#include "RunningProgram.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace numivex::bench {

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t ReturnKey = 0xff0d;
// Bounds each wait for a window or for the focus; a step that takes longer throws instead of being
// timed.
constexpr auto Patience = 15s;
// A program started under a memory profiler takes a while to show its first window.
constexpr auto StartPatience = 120s;
// Long enough for the first paints and for objects deleted later to go.
constexpr auto Settle = 300ms;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The condition never holds, so this waits the whole Settle time while still reading events, and
// maps seen meanwhile are recorded.
void settle(XDesktop& desktop) {
    desktop.waitUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(Settle));
}

Mapping waitForWindow(XDesktop& desktop, std::size_t since, int width, const char* what,
                      std::chrono::milliseconds patience = Patience) {
    std::optional<Mapping> found;
    // found is filled inside the condition, so the mapping that met it is returned without a
    // second search.
    if (desktop.waitUntil([&] { return (found = desktop.mappedSince(since, width)).has_value(); }, patience))
        return *found;
    // What did appear tells a window that came at another size from one that never came.
    std::string seen;
    // For example, a wait for 577 when only the main screen came back ends the message with "by
    // width: 489".
    const auto& all = desktop.mappings();
    for (std::size_t i = since; i < all.size(); ++i)
        seen += " " + std::to_string(all[i].clientWidth) + (all[i].unmanaged ? " (menu)" : "");
    throw std::runtime_error(
        std::string("timed out waiting for ") + what + " (" + std::to_string(width) +
        " pixels wide); windows mapped meanwhile, by width:" + (seen.empty() ? std::string(" none") : seen));
}

void waitForFocus(XDesktop& desktop, const Mapping& window, const char* what) {
    if (!desktop.waitForFocus(window.client, Patience))
        throw std::runtime_error(std::string("timed out waiting for the focus in ") + what);
}

// Program windows that appeared since `since` other than the one asked for.
int unaskedWindows(const XDesktop& desktop, std::size_t since, int wanted) {
    const auto& all = desktop.mappings();
    // A flashed window that was gone before it could be inspected has width 0 and counts too;
    // menus do not count.
    return static_cast<int>(
        std::count_if(all.begin() + static_cast<std::ptrdiff_t>(since), all.end(),
                      [wanted](const Mapping& m) { return !m.unmanaged && m.clientWidth != wanted; }));
}

bool wanted(const std::vector<int>& marks, int count) {
    return std::find(marks.begin(), marks.end(), count) != marks.end();
}

} // namespace

StartUp startOnce(XDesktop& desktop, const std::string& program) {
    // Taken before starting, so only windows of this copy count.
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
    // Time runs from just before the spawn to the first managed map. Processor time is read before
    // the settle pause and the peak after it, and the copy is stopped when running goes out of
    // scope at return.
    const double milliseconds = millisecondsBetween(running.startedAt(), all[first].at);
    const double processor = running.processorMilliseconds();
    settle(desktop);
    return StartUp{milliseconds, processor, running.memoryKiB("VmHWM")};
}

// Members initialise in declaration order: since_ must be taken before running_ starts the copy,
// and main_ waits for a window only once the copy runs.
ProgramOnScreen::ProgramOnScreen(XDesktop& desktop, const std::string& program, bool accessibility)
    : desktop_(desktop), since_(desktop.mappings().size()), running_(program, accessibility),
      main_(waitForWindow(desktop, since_, width::Main, "the main screen", StartPatience)) {
    waitForFocus(desktop, main_, "the main screen");
}

long ProgramOnScreen::settledResidentKiB() {
    settle(desktop_);
    return running_.memoryKiB("VmRSS");
}

void ProgramOnScreen::typeNumber() {
    desktop_.typeText("123456789");
    settle(desktop_);
}

void ProgramOnScreen::readOnce(Readings& readings) {
    std::size_t since = desktop_.mappings().size();
    Clock::time_point pressed = Clock::now();
    desktop_.pressKey(ReturnKey); // Find Out: the number box is not a button, so Enter runs the default
    const Mapping result = waitForWindow(desktop_, since, width::Result, "the result screen");
    readings.findOut.push_back(millisecondsBetween(pressed, result.at));
    waitForFocus(desktop_, result, "the result screen");
    readings.findOutFlashes += unaskedWindows(desktop_, since, width::Result);

    since = desktop_.mappings().size();
    pressed = Clock::now();
    desktop_.pressKey(ReturnKey); // Back holds the focus
    // Back brings a new mapping of the main screen; keeping it in main_ lets openAboutOnce wait
    // for the focus in the current one.
    main_ = waitForWindow(desktop_, since, width::Main, "the main screen after Back");
    readings.back.push_back(millisecondsBetween(pressed, main_.at));
    waitForFocus(desktop_, main_, "the main screen after Back");
    readings.backFlashes += unaskedWindows(desktop_, since, width::Main);
}

void ProgramOnScreen::openAboutOnce() {
    const std::size_t since = desktop_.mappings().size();
    desktop_.pressKeyWithAlt('h');
    const auto& all = desktop_.mappings();
    // The A key is pressed only once the menu, an unmanaged window, has been mapped, so that it
    // reaches the open menu.
    if (!desktop_.waitUntil(
            [&] {
                return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(since), all.end(),
                                   [](const Mapping& m) { return m.unmanaged; });
            },
            Patience))
        throw std::runtime_error("timed out waiting for the Help menu");
    desktop_.pressKey('a');
    const Mapping about = waitForWindow(desktop_, since, width::About, "the about screen");
    waitForFocus(desktop_, about, "the about screen");
    desktop_.pressKey(ReturnKey); // OK
    // Closing maps nothing new, so the return is seen as the focus coming back to the remembered
    // main window.
    waitForFocus(desktop_, main_, "the main screen after the about screen");
}

Readings readRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility, int cycles,
                        const std::vector<int>& residentAfter) {
    ProgramOnScreen copy(desktop, program, accessibility);
    copy.typeNumber();
    Readings readings;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        copy.readOnce(readings);
        // With residentAfter {10, 150, 300} and 300 cycles, residentKiB ends with three entries,
        // each read after a settle pause.
        if (wanted(residentAfter, cycle))
            readings.residentKiB[cycle] = copy.settledResidentKiB();
    }
    return readings;
}

std::map<int, long> openAboutRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility,
                                        int openings, const std::vector<int>& residentAfter) {
    ProgramOnScreen copy(desktop, program, accessibility);
    std::map<int, long> resident;
    for (int opening = 1; opening <= openings; ++opening) {
        copy.openAboutOnce();
        if (wanted(residentAfter, opening))
            resident[opening] = copy.settledResidentKiB();
    }
    return resident;
}

} // namespace numivex::bench
