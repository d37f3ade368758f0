#!/usr/bin/env python3
"""Plants simple faults in source files one at a time and reports each one that no test caught.

A fault (a mutant) is one small change to one line: a comparison or logical operator turned, a condition
negated or made constant, a statement or an early `return` dropped, a boolean returned turned, an integer
constant off by one. For each: the file is changed, only the tests that will run are rebuilt, the tests run,
and the file is restored. A mutant that builds and passes every test it met is "missed": either a behaviour no
test guards, or a change that makes no difference (an equivalent mutant).

    python3 scripts/mutation-check.py src/settings/IniText.cpp          # these files
    python3 scripts/mutation-check.py --since main~3                     # the .cpp files changed since a commit
    python3 scripts/mutation-check.py --sample 40 --seed 7 src/kit/*.cpp # a random sample of the mutants
    python3 scripts/mutation-check.py --replay earlier-run.log           # the faults a run missed, again

Tests: the Qt Test executables (CTest label `unit`) whose sources name the file's class or include its
header run first, and the run stops at the first failure; a mutant they all pass is then tried against
every `unit` test before it counts as missed. `--tests REGEX` names the tests instead (any CTest test,
desktop checks included, which need their executables built: name them with `--target`).

The source tree is left exactly as it was: each file is restored byte for byte with its modification time,
also on Ctrl+C, SIGTERM or SIGHUP, and a copy kept in the repository's git folder (mutation-check/) restores it at the next run if
this one was killed outright. Build products of a mutated file are removed, so no build folder keeps them.
It refuses to run while the files it would change have uncommitted changes.
"""

import argparse
import json
import fcntl
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def git_folder():
    """The repository's own folder (.git, or a worktree's folder inside the main one)."""
    return Path(subprocess.run(["git", "rev-parse", "--absolute-git-dir"], cwd=ROOT, capture_output=True,
                               text=True, check=True).stdout.strip())


@dataclass
class Mutant:
    path: Path  # relative to ROOT
    line: int  # 1-based
    original: str
    changed: str
    kind: str


# --- Which lines may be changed -------------------------------------------------------------------------

def code_lines(text):
    """Yields (index, line) for lines that hold code: not in a comment block, not a preprocessor line."""
    in_block = False
    for index, line in enumerate(text.split("\n")):
        stripped = line.strip()
        if in_block:
            if "*/" in stripped:
                in_block = False
            continue
        if stripped.startswith("/*"):
            in_block = "*/" not in stripped
            continue
        if not stripped or stripped.startswith("//") or stripped.startswith("#"):
            continue
        yield index, line


def split_code(line):
    """The line's code without its trailing comment, and the comment. String and character literals are
    masked in the code copy used for matching, so that nothing inside them is mutated."""
    masked = []
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\" and i + 1 < len(line):
                masked.append("__")
                i += 2
                continue
            masked.append(c if c == quote else "_")
            if c == quote:
                quote = None
        elif c in "\"'":
            # A digit separator (1'000) is not a quote.
            if c == "'" and i > 0 and line[i - 1].isalnum() and i + 1 < len(line) and line[i + 1].isalnum():
                masked.append(c)
            else:
                quote = c
                masked.append(c)
        elif line.startswith("//", i):
            return "".join(masked), i
        else:
            masked.append(c)
        i += 1
    return "".join(masked), len(line)


def matching_paren(masked, open_at):
    depth = 0
    for i in range(open_at, len(masked)):
        if masked[i] == "(":
            depth += 1
        elif masked[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


# Binary operators are written with a space on each side (clang-format), which tells a comparison from a
# template's angle brackets and `&&` from an rvalue reference.
SWAPS = [
    (" == ", " != ", "comparison"), (" != ", " == ", "comparison"),
    (" < ", " >= ", "comparison"), (" >= ", " < ", "comparison"),
    (" > ", " <= ", "comparison"), (" <= ", " > ", "comparison"),
    (" && ", " || ", "logical"), (" || ", " && ", "logical"),
]
CONDITION = re.compile(r"\b(if|while) \(")
RETURN_BOOL = re.compile(r"\breturn (true|false);")
EARLY_RETURN = re.compile(r"^(\s*)(return;|continue;|break;)")
INTEGER = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")
# A statement on one line that calls or assigns, not a declaration: it begins with a name (or this->, *p)
# and goes on with a call, a member access or an assignment.
STATEMENT = re.compile(r"^(\s*)(?!return\b|case\b|default\b|else\b|delete\b|throw\b)"
                       r"[A-Za-z_*][\w:]*(\(|->|\.|\s*[-+*/|&]?=\s)[^;]*;\s*$")


def mutants_of_line(path, number, line):
    code, comment_at = split_code(line)
    code_only = code[:comment_at]
    found = []

    def add(start, end, replacement, kind):
        changed = line[:start] + replacement + line[end:]
        if changed != line:
            found.append(Mutant(path, number, line, changed, kind))

    for old, new, kind in SWAPS:
        for match in re.finditer(re.escape(old), code_only):
            add(match.start(), match.end(), new, kind)
    for match in CONDITION.finditer(code_only):
        open_at = match.end() - 1
        close_at = matching_paren(code_only, open_at)
        if close_at < 0:
            continue
        inner = line[open_at + 1:close_at]
        add(open_at + 1, close_at, "!(" + inner + ")", "condition negated")
        if match.group(1) == "if":
            add(open_at + 1, close_at, "true", "condition made constant")
            add(open_at + 1, close_at, "false", "condition made constant")
    for match in RETURN_BOOL.finditer(code_only):
        add(match.start(1), match.end(1), "false" if match.group(1) == "true" else "true", "return turned")
    match = EARLY_RETURN.match(code_only)
    if match:
        add(match.start(2), match.end(2), ";", "statement dropped")
    if STATEMENT.match(code_only):
        indent = len(line) - len(line.lstrip())
        add(indent, len(line), ";", "statement dropped")
    for match in INTEGER.finditer(code_only):
        value = int(match.group(1))
        add(match.start(1), match.end(1), str(value + 1), "constant off by one")
    return found


MISSED_LINE = re.compile(r"MISSED: (\S+):(\d+) \[([^\]]+)\] (.*?)  ->  (.*)$")


def replayed(log):
    """The faults a previous run reported missed, found again by their line's text (the nearest line that
    reads the same, as lines may have moved since); a line that no longer exists is said and skipped."""
    found = []
    for entry in Path(log).read_text(encoding="utf-8").splitlines():
        match = MISSED_LINE.search(entry)
        if not match:
            continue
        path, number, kind, original, changed = match.groups()
        lines = (ROOT / path).read_text(encoding="utf-8").split("\n") if (ROOT / path).exists() else []
        same = [i for i, line in enumerate(lines) if line.strip() == original]
        if not same:
            print(f"mutation-check: {path}:{number} reads differently now; not tried: {original}", file=sys.stderr)
            continue
        index = min(same, key=lambda i: abs(i + 1 - int(number)))
        line = lines[index]
        indent = line[:len(line) - len(line.lstrip())]
        found.append(Mutant(Path(path), index + 1, line, indent + changed, kind))
    return found


def mutants_of(path):
    text = (ROOT / path).read_text(encoding="utf-8")
    found = []
    for index, line in code_lines(text):
        found.extend(mutants_of_line(path, index + 1, line))
    return found


# --- Keeping the tree as it was ---------------------------------------------------------------------------

class Restorer:
    """Holds the original bytes and times of the file being mutated and puts them back, whatever ends the run."""

    def __init__(self):
        self.keep = git_folder() / "mutation-check"
        self.current = None

    def recover_from_killed_run(self):
        if not self.keep.is_dir():
            return
        for saved in self.keep.rglob("*.orig"):
            relative = saved.relative_to(self.keep).with_suffix("")
            stamp = saved.with_suffix(".mtime")
            print(f"mutation-check: a run was cut off; restoring {relative}", file=sys.stderr)
            shutil.copyfile(saved, ROOT / relative)
            if stamp.exists():
                mtime = int(stamp.read_text())
                os.utime(ROOT / relative, ns=(mtime, mtime))
        shutil.rmtree(self.keep)

    def begin(self, path, build_dirs):
        target = ROOT / path
        self.current = (path, target.read_bytes(), target.stat().st_mtime_ns, build_dirs)
        saved = self.keep / (str(path) + ".orig")
        saved.parent.mkdir(parents=True, exist_ok=True)
        saved.write_bytes(self.current[1])
        saved.with_suffix(".mtime").write_text(str(self.current[2]))

    def write(self, text):
        (ROOT / self.current[0]).write_text(text, encoding="utf-8")

    def end(self):
        if not self.current:
            return
        path, original, mtime, build_dirs = self.current
        target = ROOT / path
        target.write_bytes(original)
        os.utime(target, ns=(mtime, mtime))
        # With the old time back, a build tool would take the mutant's object for up to date.
        for build in build_dirs:
            for product in build.rglob(Path(path).name + ".o"):
                product.unlink()
        shutil.rmtree(self.keep, ignore_errors=True)
        self.current = None


# --- Building and testing ---------------------------------------------------------------------------------

def run(command, timeout, cwd):
    """Runs a command in a process group of its own; returns its status, or None when the time ran out."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        stop_group(process)
        return None
    except BaseException:
        stop_group(process)
        raise


def stop_group(process):
    """Ends the process and whatever it started; it may have ended on its own a moment ago."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def named_tests(build, *selection):
    """The CTest tests that the selection (-R PATTERN, -L LABEL) gives."""
    listing = subprocess.run(["ctest", "--test-dir", str(build), "-N", *selection], capture_output=True,
                             text=True, check=True).stdout
    return re.findall(r"Test\s+#\d+: (\S+)", listing)


def unit_tests(build):
    return named_tests(build, "-L", "^unit$")


def test_sources():
    sources = {}
    for source in (ROOT / "tests").rglob("tst_*.cpp"):
        sources[source.stem] = source.read_text(encoding="utf-8", errors="replace")
    return sources


def covering_tests(path, tests, sources):
    """The unit tests whose source names the file's class (its base name) or includes its header."""
    stem = Path(path).stem
    header = str(Path(path).with_suffix(".h").relative_to("src"))
    name = re.compile(r"\b" + re.escape(stem) + r"\b")
    return [test for test in tests if test in sources and (header in sources[test] or name.search(sources[test]))]


def compiled_in(build):
    """The source files the build compiles (a file for another system, say, is not among them)."""
    commands = build / "compile_commands.json"
    if not commands.exists():
        return None
    return {os.path.normpath(os.path.join(entry["directory"], entry["file"]))
            for entry in json.loads(commands.read_text())}


def pattern_of(tests):
    return "^(" + "|".join(re.escape(test) for test in tests) + ")$"


def try_tests(build, tests, targets, timeout):
    """'caught', 'missed', 'timeout' or 'no build' for the mutant now in the tree."""
    if targets:
        status = run(["cmake", "--build", str(build), "--target", *targets], timeout, ROOT)
        if status is None or status != 0:
            return "no build"
    status = run(["ctest", "--test-dir", str(build), "--stop-on-failure", "--no-tests=error", "-R",
                  pattern_of(tests), "--timeout", str(int(timeout))], timeout, ROOT)
    if status is None:
        return "timeout"
    return "caught" if status != 0 else "missed"


# --- The run ----------------------------------------------------------------------------------------------

def changed_since(commit):
    names = subprocess.run(["git", "diff", "--name-only", commit, "--", "src"], cwd=ROOT, capture_output=True,
                           text=True, check=True).stdout.split()
    return [Path(name) for name in names if name.endswith(".cpp") and (ROOT / name).exists()]


def uncommitted(paths):
    status = subprocess.run(["git", "status", "--porcelain", "--", *map(str, paths)], cwd=ROOT,
                            capture_output=True, text=True, check=True).stdout
    return status.strip()


def folder_of(path):
    parts = Path(path).parts
    return "/".join(parts[:2]) if len(parts) > 2 else str(Path(path).parent)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*", help="source files (relative to the repository)")
    parser.add_argument("--since", help="the .cpp files under src/ changed since this commit")
    parser.add_argument("--build", default="build", help="the configured build folder (default: build)")
    parser.add_argument("--tests", help="a ctest -R pattern: run these tests for every mutant")
    parser.add_argument("--target", action="append", default=[],
                        help="with --tests: a target to rebuild besides the tests' own (repeatable)")
    parser.add_argument("--sample", type=int, default=0, help="try this many mutants, drawn at random (0: all)")
    parser.add_argument("--seed", type=int, default=1, help="the random draw's seed (default 1)")
    parser.add_argument("--timeout", type=float, default=300, help="seconds for one mutant's build or tests")
    parser.add_argument("--list", action="store_true", help="list the mutants and change nothing")
    parser.add_argument("--replay", metavar="LOG",
                        help="try again the faults that a previous run's output (LOG) reports missed")
    args = parser.parse_args()

    # One run at a time in a tree: two would plant their faults into each other's builds and tests.
    lock = open(git_folder() / "mutation-check.lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        print("mutation-check: another run is under way in this tree; wait for it or stop it", file=sys.stderr)
        return 2

    restorer = Restorer()
    restorer.recover_from_killed_run()

    if args.replay:
        mutants = replayed(args.replay)
        paths = sorted({mutant.path for mutant in mutants})
    else:
        if args.since:
            paths = changed_since(args.since)
        else:
            paths = [Path(os.path.relpath(Path(f).resolve(), ROOT)) for f in args.files]
        if not paths:
            parser.error("no source files: name them, or give --since COMMIT")
        mutants = [mutant for path in paths for mutant in mutants_of(path)]
    if not mutants:
        print("mutation-check: no fault to plant", file=sys.stderr)
        return 2
    build = (ROOT / args.build).resolve()
    # A fault in a file this build does not compile would count as missed: such files are left out.
    compiled = compiled_in(build)
    if compiled is not None:
        elsewhere = sorted({str(m.path) for m in mutants if str((ROOT / m.path).resolve()) not in compiled})
        for path in elsewhere:
            print(f"mutation-check: {path} is not compiled in {build}; its faults are not tried", file=sys.stderr)
        mutants = [m for m in mutants if str(m.path) not in elsewhere]

    if args.sample and args.sample < len(mutants):
        mutants = sorted(random.Random(args.seed).sample(mutants, args.sample),
                         key=lambda m: (str(m.path), m.line))
    if args.list:
        for mutant in mutants:
            print(f"{mutant.path}:{mutant.line}: [{mutant.kind}] {mutant.changed.strip()}")
        print(f"{len(mutants)} mutants")
        return 0

    dirty = uncommitted(paths)
    if dirty:
        print("mutation-check: these files have uncommitted changes; commit or stash them first:\n" + dirty,
              file=sys.stderr)
        return 2
    build = (ROOT / args.build).resolve()
    if not (build / "CMakeCache.txt").exists():
        print(f"mutation-check: {build} is not a configured build folder (bash scripts/build.sh makes one)",
              file=sys.stderr)
        return 2

    # Ctrl+C, SIGTERM and SIGHUP end the run through the finally below, which restores the file.
    def stop(signum, _frame):
        raise KeyboardInterrupt(signal.Signals(signum).name)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop)

    # The tests must pass as the tree is, or every fault would count as caught. Building them first also
    # brings CTest's list of tests up to date with the build files.
    print("mutation-check: building and running the tests on the tree as it is", file=sys.stderr)
    if run(["cmake", "--build", str(build)], None, ROOT) != 0:
        print(f"mutation-check: {build} does not build as the tree is", file=sys.stderr)
        return 2
    every_unit = unit_tests(build)
    if not every_unit:
        print(f"mutation-check: {build} has no tests labelled unit", file=sys.stderr)
        return 2
    baseline = named_tests(build, "-R", args.tests) if args.tests else every_unit
    if not baseline or run(["ctest", "--test-dir", str(build), "--no-tests=error", "-R", pattern_of(baseline)],
                           None, ROOT) != 0:
        print("mutation-check: the tests do not pass as the tree is (or none is named); mend that first",
              file=sys.stderr)
        return 2
    sources = test_sources()
    tally = {}
    started = time.monotonic()
    try:
        for number, mutant in enumerate(mutants, 1):
            if args.tests:
                first, rest = named_tests(build, "-R", args.tests), []
                targets = args.target + [test for test in first if test in every_unit]
            else:
                first = covering_tests(mutant.path, every_unit, sources) or every_unit
                rest = [test for test in every_unit if test not in first]
                targets = first
            restorer.begin(mutant.path, [build])
            lines = (ROOT / mutant.path).read_text(encoding="utf-8").split("\n")
            lines[mutant.line - 1] = mutant.changed
            restorer.write("\n".join(lines))
            outcome = try_tests(build, first, targets, args.timeout)
            if outcome == "missed" and rest:
                outcome = try_tests(build, rest, rest, args.timeout)
            restorer.end()
            tally.setdefault(folder_of(mutant.path), {}).setdefault(outcome, 0)
            tally[folder_of(mutant.path)][outcome] += 1
            mark = {"caught": "caught", "timeout": "caught (time limit)", "no build": "did not build"}
            print(f"[{number}/{len(mutants)}] {mark.get(outcome, 'MISSED')}: {mutant.path}:{mutant.line} "
                  f"[{mutant.kind}] {mutant.original.strip()}  ->  {mutant.changed.strip()}", flush=True)
    except KeyboardInterrupt as reason:
        restorer.end()
        print(f"mutation-check: stopped ({reason or 'SIGINT'}); the tree is as it was", file=sys.stderr)
        return 130
    finally:
        restorer.end()

    print()
    print(f"{'folder':<16} {'caught':>7} {'missed':>7} {'no build':>9}")
    totals = {"caught": 0, "missed": 0, "no build": 0}
    for folder in sorted(tally):
        counts = tally[folder]
        caught = counts.get("caught", 0) + counts.get("timeout", 0)
        print(f"{folder:<16} {caught:>7} {counts.get('missed', 0):>7} {counts.get('no build', 0):>9}")
        totals["caught"] += caught
        totals["missed"] += counts.get("missed", 0)
        totals["no build"] += counts.get("no build", 0)
    minutes = (time.monotonic() - started) / 60
    print(f"{totals['caught']} caught, {totals['missed']} missed "
          f"({totals['no build']} did not build; {minutes:.1f} min)")
    return 1 if totals["missed"] else 0


if __name__ == "__main__":
    sys.exit(main())
