#pragma once

#include "XDesktop.h"

#include <string>
#include <sys/types.h>

namespace numivex::bench {

// One started copy of a program under test, with a runtime folder of its own so that nothing one run leaves
// behind (an instance lock) changes the next. Stopped and cleaned up when it goes.
class RunningProgram {
public:
    RunningProgram(const std::string& path, bool accessibility);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    Clock::time_point startedAt() const { return startedAt_; }
    bool running() const;
    // A size from /proc/PID/status in KiB, such as "VmHWM" (the peak) or "VmRSS" (resident now).
    long memoryKiB(const std::string& field) const;
    // Processor time used so far by all of its threads, in ms: what it cost whatever else the machine ran.
    double processorMilliseconds() const;

private:
    std::string runtimeFolder_;
    pid_t pid_ = -1;
    Clock::time_point startedAt_;
};

} // namespace numivex::bench
