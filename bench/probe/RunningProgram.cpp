/*
 * Starts one copy of a program in a process group of its own, with a fresh runtime folder and an
 * adjusted environment, and reads its processor and memory use from the kernel while it runs. The
 * constructor spawns it and records the start time. The destructor stops the whole group and
 * deletes the folder, so each object owns one run from start to cleanup.
 */
#include "RunningProgram.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace numivex::bench {

namespace {

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

RunningProgram::RunningProgram(const std::string& path, bool accessibility) {
    // In memory, as a desktop session's runtime folder is (/run/user/ID is a tmpfs).
    std::error_code noShm;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", noShm)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string folder = (base / "numivex-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) // 0700, as a runtime folder must be
        throw std::runtime_error("cannot make a runtime folder");
    runtimeFolder_ = folder;

    // Inherited entries of both names are left out below and these go in their place, so the child
    // sees each name at most once; the pointers stay valid because settings and environ outlive
    // the spawn call.
    std::vector<std::string> settings{"XDG_RUNTIME_DIR=" + runtimeFolder_};
    if (accessibility)
        settings.emplace_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!startsWith(*entry, "XDG_RUNTIME_DIR=") &&
            !startsWith(*entry, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON="))
            environment.push_back(*entry);
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);

    std::string program = path;
    char* arguments[] = {program.data(), nullptr};
    // A process group of its own, so that a wrapper (a memory profiler) goes together with the program.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid the group id, which is why the destructor can signal
    // -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Taken just before spawning, so start-up times include the spawn itself.
    startedAt_ = Clock::now();
    const int failed =
        posix_spawn(&pid_, program.c_str(), nullptr, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    if (failed)
        throw std::runtime_error("cannot start " + path);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        // Asked first, so that a profiler around the program can write its record.
        kill(-pid_, SIGTERM);
        // Up to fifty tenths of a second, five seconds in all, for the group to end by itself
        // before it is killed.
        for (int tenth = 0; tenth < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++tenth)
            usleep(100000);
        kill(-pid_, SIGKILL);
        // The blocking wait reaps the child, so no zombie is left behind.
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder_, ignored);
}

bool RunningProgram::running() const {
    return waitpid(pid_, nullptr, WNOHANG) == 0;
}

double RunningProgram::processorMilliseconds() const {
    // The process's processor clock counts every thread, those that have ended included.
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    // For example, 1 s and 250000000 ns give 1250 ms; 0 comes back when the clock cannot be read,
    // such as after the child has been reaped.
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

long RunningProgram::memoryKiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string name;
    // Reads a word at a time: a line like "VmRSS: 51234 kB" matches on its first word and yields
    // 51234, and any other line is skipped whole.
    while (status >> name) {
        if (name == field + ":") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no " + field + " for process " + std::to_string(pid_));
}

} // namespace numivex::bench
