// Measures Numivex from outside, on the X server it runs on, and prints the results as a Markdown table:
// start-up against a skeleton and an empty window, the time a reading and Back take, and resident memory
// over many readings and about-screen openings, with the accessibility bridge on and off.
#include "Scenarios.h"
#include "Statistics.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using namespace numivex::bench;

namespace {

struct Options {
    std::string app, skeleton, empty;
    int warmUp = 3;
    int runs = 21;
    int timedCycles = 200;
    int cycles = 1000;
    int openings = 300;
    std::string only; // "startup", "readings" or "about": one part alone, for profiling
    std::vector<bool> accessibility{false, true};
};

Options parse(int argc, char* argv[]) {
    Options options;
    // Reads arguments as name and value pairs, so every option takes exactly one value after it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--app")
            options.app = value;
        else if (name == "--skeleton")
            options.skeleton = value;
        else if (name == "--empty")
            options.empty = value;
        else if (name == "--warm-up")
            options.warmUp = std::stoi(value);
        else if (name == "--runs")
            options.runs = std::stoi(value);
        else if (name == "--timed-cycles")
            options.timedCycles = std::stoi(value);
        else if (name == "--cycles")
            options.cycles = std::stoi(value);
        else if (name == "--openings")
            options.openings = std::stoi(value);
        else if (name == "--only")
            options.only = value;
        else if (name == "--accessibility")
            options.accessibility =
                value == "both" ? std::vector<bool>{false, true} : std::vector<bool>{value == "on"};
        else
            throw std::invalid_argument("unknown option " + std::string(name));
    }
    // The three programs have no defaults, since the start-up table compares all three.
    if (options.app.empty() || options.skeleton.empty() || options.empty.empty())
        throw std::invalid_argument("usage: numivex_bench --app PATH --skeleton PATH --empty PATH [--runs N] "
                                    "[--warm-up N] [--timed-cycles N] [--cycles N] [--openings N]");
    // The limits follow from what the tables read. Memory is looked up at 10, 100 and the last
    // cycle or opening, so fewer than 100 would leave no entry for 100. The timed figures are cut
    // from the front of all cycles, so timedCycles may not exceed cycles; with the defaults, the
    // first 200 of 1000 cycles are timed.
    if (options.cycles < 100 || options.openings < 100 || options.timedCycles > options.cycles ||
        options.runs < 1 || options.timedCycles < 1)
        throw std::invalid_argument(
            "memory is read after 10 and 100 cycles and openings, and the timed cycles "
            "are the first of all cycles");
    return options;
}

// Converts kibibytes to mebibytes for the tables; for example, 2048 KiB gives 2.00.
double mib(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

// Takes the first two fields of /proc/loadavg, the one- and five-minute averages. If the file
// cannot be read, both stay 0.
std::string machineLoad() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0;
    loadavg >> one >> five;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (1 min), %.2f (5 min)", one, five);
    return text;
}

// Starts each of the three programs warmUp + runs times and keeps only the samples after warm-up.
// Columns 0, 1 and 2 of the arrays follow the order of programs and names.
void startUpTable(XDesktop& desktop, const Options& options) {
    const std::vector<std::string> programs{options.app, options.skeleton, options.empty};
    const char* names[] = {"NumivexApp", "skeleton", "empty window"};
    std::vector<std::vector<double>> times(3), processor(3), peaks(3);
    for (int round = 0; round < options.warmUp + options.runs; ++round) {
        // Each round starts with another program, so that load from elsewhere falls on all alike.
        for (std::size_t k = 0; k < 3; ++k) {
            // The starting program rotates each round. Round 0 runs app, skeleton, empty; round 1
            // runs skeleton, empty, app; round 2 runs empty, app, skeleton.
            const std::size_t which = (static_cast<std::size_t>(round) + k) % 3;
            const StartUp sample = startOnce(desktop, programs[which]);
            // Warm-up rounds still start every program, so disk and font caches are equally filled
            // before anything is kept.
            if (round < options.warmUp)
                continue;
            times[which].push_back(sample.milliseconds);
            processor[which].push_back(sample.processorMilliseconds);
            peaks[which].push_back(mib(sample.peakKiB));
        }
    }
    std::printf("### Start-up: process start to the first window mapped (%d runs each after %d warm-up, "
                "alternating)\n\n",
                options.runs, options.warmUp);
    std::printf(
        "| program | median ms | min ms | max ms | median processor ms (all threads) | median VmHWM MiB "
        "|\n|---|---|---|---|---|---|\n");
    // The min and max columns are read through percentile, at a fraction just above 0 and at 1.
    for (std::size_t i = 0; i < 3; ++i)
        std::printf("| %s | %.1f | %.1f | %.1f | %.1f | %.2f |\n", names[i], median(times[i]),
                    percentile(times[i], 1e-9), percentile(times[i], 1.0), median(processor[i]),
                    median(peaks[i]));
    std::printf("\n| ratio of medians | time | processor time | VmHWM |\n|---|---|---|---|\n");
    // Divides the median of program a by the median of program b for each measure. For example,
    // 190 ms over 200 ms gives 0.950, which is within the time target.
    const auto ratio = [&](std::size_t a, std::size_t b, const char* name) {
        std::printf("| %s | %.3f | %.3f | %.3f |\n", name, median(times[a]) / median(times[b]),
                    median(processor[a]) / median(processor[b]), median(peaks[a]) / median(peaks[b]));
    };
    ratio(0, 1, "NumivexApp / skeleton (targets: time <= 0.95, VmHWM <= 1.01)");
    ratio(0, 2, "NumivexApp / empty window");
    ratio(1, 2, "skeleton / empty window");
    std::printf("\n");
}

void readingTable(XDesktop& desktop, const Options& options) {
    const int cycles = options.cycles;
    std::printf("### Find Out and Back on the X server (times over %d cycles; memory after %d)\n\n",
                options.timedCycles, cycles);
    std::printf(
        "| accessibility | Find Out to result mapped, median / p95 ms | first Find Out ms | "
        "Back to main mapped, median / p95 ms | windows flashed by Find Out / Back | RSS MiB after 10 / "
        "100 / %d cycles | growth 10 to %d |\n|---|---|---|---|---|---|---|\n",
        cycles, cycles);
    for (const bool accessibility : options.accessibility) {
        const Readings r = readRepeatedly(desktop, options.app, accessibility, cycles, {10, 100, cycles});
        // Only the first timedCycles samples are timed; the later cycles serve only the memory
        // readings.
        const std::vector<double> findOut(r.findOut.begin(), r.findOut.begin() + options.timedCycles);
        const std::vector<double> back(r.back.begin(), r.back.begin() + options.timedCycles);
        const std::map<int, long>& rss = r.residentKiB;
        std::printf("| %s | %.2f / %.2f | %.2f | %.2f / %.2f | %d / %d | %.2f / %.2f / %.2f | %+.2f MiB |\n",
                    accessibility ? "on" : "off", median(findOut), percentile(findOut, 0.95),
                    r.findOut.front(), median(back), percentile(back, 0.95), r.findOutFlashes, r.backFlashes,
                    mib(rss.at(10)), mib(rss.at(100)), mib(rss.at(cycles)), mib(rss.at(cycles) - rss.at(10)));
        // Flushes after each row, so every finished row shows at once even though a full table
        // takes a long run.
        std::fflush(stdout);
    }
    std::printf("\n");
}

void aboutTable(XDesktop& desktop, const Options& options) {
    const int openings = options.openings;
    std::printf("### About screen opened and closed through the Help menu\n\n");
    std::printf("| accessibility | RSS MiB after 10 / 100 / %d openings | growth 10 to %d |\n|---|---|---|\n",
                openings, openings);
    for (const bool accessibility : options.accessibility) {
        // Returns the resident KiB recorded at each requested count of openings.
        const std::map<int, long> rss =
            openAboutRepeatedly(desktop, options.app, accessibility, openings, {10, 100, openings});
        std::printf("| %s | %.2f / %.2f / %.2f | %+.2f MiB |\n", accessibility ? "on" : "off",
                    mib(rss.at(10)), mib(rss.at(100)), mib(rss.at(openings)),
                    mib(rss.at(openings) - rss.at(10)));
        std::fflush(stdout);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const Options options = parse(argc, argv);
        // One desktop connection is shared by every table.
        XDesktop desktop;
        const std::time_t now = std::time(nullptr);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
        std::printf("## Numivex benchmark, %s\n\nLoad average at the start: %s.\n\n", date,
                    machineLoad().c_str());
        std::fflush(stdout);
        // An empty value runs every table. A value that names none of the three prints only the
        // load lines.
        if (options.only.empty() || options.only == "startup")
            startUpTable(desktop, options);
        if (options.only.empty() || options.only == "readings")
            readingTable(desktop, options);
        if (options.only.empty() || options.only == "about")
            aboutTable(desktop, options);
        std::printf("Load average at the end: %s.\n", machineLoad().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "numivex_bench: %s\n", error.what());
        return 1;
    }
}
