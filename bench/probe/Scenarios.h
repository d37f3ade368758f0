#pragma once

#include "RunningProgram.h"
#include "XDesktop.h"

#include <map>
#include <string>
#include <vector>

namespace numivex::bench {

// The width of each window of the program, by which the benchmark tells them apart on the screen.
namespace width {
constexpr int Main = 489;
constexpr int Result = 577;
constexpr int Exit = 741;
constexpr int About = 423;
} // namespace width

struct StartUp {
    double milliseconds = 0;          // process start to its first window mapped
    double processorMilliseconds = 0; // processor time it used up to then
    long peakKiB = 0;                 // VmHWM once the window is shown
};

// Starts the program, waits for its first window and its first paints, and stops it again.
StartUp startOnce(XDesktop& desktop, const std::string& program);

struct Readings {
    std::vector<double> findOut; // Find Out pressed to the result screen mapped, ms, one per cycle
    std::vector<double> back;    // Back pressed to the main screen mapped, ms
    // Windows mapped on the way that were not the one asked for, by Find Out and by Back.
    int findOutFlashes = 0;
    int backFlashes = 0;
    std::map<int, long> residentKiB; // VmRSS after so many cycles
};

// A fresh copy of the program with its main screen mapped and holding the keyboard, driven step by step.
class ProgramOnScreen {
public:
    ProgramOnScreen(XDesktop& desktop, const std::string& program, bool accessibility);

    // Resident memory once the last step's paints and deferred deletions are done.
    long settledResidentKiB();
    void typeNumber();
    // Find Out, then Back, both by Enter; each waits for its screen to be mapped and to hold the focus.
    void readOnce(Readings& readings);
    // Help > About Software by Alt+H, A, then OK by Enter, back to the main screen.
    void openAboutOnce();

private:
    XDesktop& desktop_;
    std::size_t since_;
    RunningProgram running_;
    Mapping main_;
};

// Types a number into a fresh copy of the program and reads it `cycles` times: Find Out, then Back.
Readings readRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility, int cycles,
                        const std::vector<int>& residentAfter);

// Opens and closes the about screen `openings` times through the Help menu of a fresh copy.
std::map<int, long> openAboutRepeatedly(XDesktop& desktop, const std::string& program, bool accessibility,
                                        int openings, const std::vector<int>& residentAfter);

} // namespace numivex::bench
