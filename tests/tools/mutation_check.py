#!/usr/bin/env python3
"""Checks scripts/mutation-check.py on a small project of its own, made in a temporary git repository: it
reports the faults its test misses and not those it catches, leaves the tree as it was (after a whole run,
after Ctrl+C, and at the next start after being killed outright), and refuses to touch a changed file."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "mutation-check.py"

# clamp() is tested below 0 and inside the range, never above 100: its second condition may as well be false,
# while every turn of its first one is caught.
CALC = """\
#include "calc/Calc.h"

int clamp(int value) {
    if (value < 0)
        return 0;
    if (value > 100)
        return 100;
    return value;
}
"""
HEADER = "#pragma once\n\nint clamp(int value);\n"
TEST = """\
#include "calc/Calc.h"

#include <cstdlib>
#include <thread>

int main() {
    if (const char* pause = std::getenv("SLOW_TEST"))
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(pause)));
    return clamp(-5) == 0 && clamp(7) == 7 && clamp(0) == 0 ? 0 : 1;
}
"""
CMAKE = """\
cmake_minimum_required(VERSION 3.20)
project(calc CXX)
enable_testing()
add_library(calc STATIC src/calc/Calc.cpp)
target_include_directories(calc PUBLIC src)
add_executable(tst_calc tests/tst_calc.cpp)
target_link_libraries(tst_calc PRIVATE calc)
add_test(NAME tst_calc COMMAND tst_calc)
set_tests_properties(tst_calc PROPERTIES LABELS unit)
"""

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)


def git(root, *arguments):
    return subprocess.run(["git", *arguments], cwd=root, capture_output=True, text=True, check=True).stdout


def make_project(root):
    (root / "scripts").mkdir()
    shutil.copy(SCRIPT, root / "scripts" / "mutation-check.py")
    (root / "src" / "calc").mkdir(parents=True)
    (root / "src" / "calc" / "Calc.cpp").write_text(CALC)
    (root / "src" / "calc" / "Calc.h").write_text(HEADER)
    (root / "tests").mkdir()
    (root / "tests" / "tst_calc.cpp").write_text(TEST)
    (root / "CMakeLists.txt").write_text(CMAKE)
    (root / ".gitignore").write_text("build/\n")
    git(root, "init", "-q")
    git(root, "add", ".")
    git(root, "-c", "user.name=check", "-c", "user.email=check@localhost", "commit", "-qm", "calc")
    subprocess.run(["cmake", "-S", str(root), "-B", str(root / "build"), "-G", "Ninja"], check=True,
                   capture_output=True)


def state(root):
    """What must not change: the source's bytes and times, git's view, and no copy left behind."""
    source = root / "src" / "calc" / "Calc.cpp"
    return (source.read_bytes(), source.stat().st_mtime_ns, git(root, "status", "--porcelain"),
            (root / ".git" / "mutation-check").exists())


def mutation_check(root, *arguments, env=None):
    return subprocess.run([sys.executable, "scripts/mutation-check.py", *arguments], cwd=root,
                          capture_output=True, text=True, env=env, timeout=600)


def wait_until(condition, what, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    check(False, "in time: " + what)
    return False


def processes_under(root):
    """The processes working in the folder (the killed run's builds and tests, which it cannot stop)."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and str(root) in os.readlink(entry / "cwd"):
                found.append(entry.name)
        except OSError:
            pass
    return found


def main():
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        make_project(root)
        source = root / "src" / "calc" / "Calc.cpp"
        before = state(root)

        # A whole run: each fault of the second condition missed, each of the first caught.
        result = mutation_check(root, "src/calc/Calc.cpp")
        lines = result.stdout.splitlines()
        missed = [line for line in lines if "MISSED" in line]
        check(result.returncode == 1, f"a run with missed faults ends with 1 (got {result.returncode})")
        check(any("Calc.cpp:6 [condition made constant] if (value > 100)  ->  if (false)" in line for line in missed),
              "the condition above the range made false is reported missed, with file, line and both texts")
        check(not any("Calc.cpp:4 [comparison]" in line or "Calc.cpp:4 [condition" in line for line in missed),
              "no turned or negated form of the tested condition is reported missed")
        check(any(line.startswith("[") and "caught: src/calc/Calc.cpp:4 " in line for line in lines),
              "a fault of the tested condition is caught")
        summary = [line for line in lines if line.endswith(" min)") and " caught, " in line]
        check(len(summary) == 1 and f"{len(missed)} missed" in summary[0],
              f"the summary counts the missed faults ({summary})")
        check(state(root) == before, "the tree is as it was after a whole run")

        # The missed faults tried again from the run's output, after a line was added above them.
        log = root.parent / (root.name + "-run.log")
        log.write_text(result.stdout)
        source.write_text("// clamp\n" + CALC)
        git(root, "-c", "user.name=check", "-c", "user.email=check@localhost", "commit", "-qam", "a line")
        moved = state(root)
        again = mutation_check(root, "--replay", str(log))
        # Each one line lower than before.
        one_up = lambda line: re.sub(r"\.cpp:(\d+) ", lambda m: f".cpp:{int(m.group(1)) - 1} ", line)
        missed_again = [one_up(line.split(": ", 1)[1]) for line in again.stdout.splitlines() if "MISSED" in line]
        check(missed_again and missed_again == [line.split(": ", 1)[1] for line in missed],
              f"--replay tries the same faults again where their lines are now ({missed_again})")
        check(state(root) == moved, "the tree is as it was after a replay")
        before = moved

        # A changed file is refused, and left as the user has it.
        source.write_text(CALC + "// mine\n")
        result = mutation_check(root, "src/calc/Calc.cpp")
        check(result.returncode == 2 and "uncommitted" in result.stderr, "a changed file is refused")
        check(source.read_text() == CALC + "// mine\n", "the user's change stays")
        git(root, "checkout", "--", "src/calc/Calc.cpp")
        os.utime(source, ns=(before[1], before[1]))

        # Ctrl+C while a fault's test runs: the file comes back as it was.
        slow = dict(os.environ, SLOW_TEST="5")
        run = subprocess.Popen([sys.executable, "scripts/mutation-check.py", "--sample", "1", "--seed", "4",
                                "src/calc/Calc.cpp"], cwd=root, env=slow, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, start_new_session=True)
        if wait_until(lambda: source.read_bytes() != before[0], "a fault is planted"):
            # A second run meanwhile would plant its faults beside the first one's: it is refused.
            second = mutation_check(root, "--list", "src/calc/Calc.cpp")
            check(second.returncode == 2 and "another run" in second.stderr, "a second run at once is refused")
            check(source.read_bytes() != before[0], "the second run leaves the first one's fault alone")
            os.killpg(run.pid, signal.SIGINT)
            _, errors = run.communicate(timeout=120)
            check(run.returncode == 130 and "stopped" in errors, f"Ctrl+C stops the run ({run.returncode}: {errors})")
        else:
            run.kill()
            run.communicate()
        check(state(root) == before, "the tree is as it was after Ctrl+C")

        # Killed outright: the next start restores the file before anything else.
        run = subprocess.Popen([sys.executable, "scripts/mutation-check.py", "--sample", "1", "--seed", "4",
                                "src/calc/Calc.cpp"], cwd=root, env=slow, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
        if wait_until(lambda: source.read_bytes() != before[0], "a fault is planted"):
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
            check(source.read_bytes() != before[0], "killed outright, the fault is still in the file")
            wait_until(lambda: not processes_under(root), "the killed run's test ends")
            result = mutation_check(root, "--list", "src/calc/Calc.cpp")
            check("restoring src/calc/Calc.cpp" in result.stderr, "the next start says it restores the file")
        else:
            run.kill()
            run.wait()
        check(state(root) == before, "the tree is as it was at the next start after a kill")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
