"""Starts and ends the program the hard ways: with leftovers where the instance check and the settings live,
with three copies started at once, and by the system's requests to end (SIGTERM, SIGINT, SIGHUP), which must
go through the normal shutdown, end with status 0 and let go of the instance check."""

import datetime
import os
import signal
import tempfile
import time

from numivex_desktop import UPDATE_QUESTION
from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, message_box, run_check, settings_file,
                             showing_frame_with, wait_until)

NUMBER_BOX = ("text", "Nine-digit number")
REFUSAL = "Application is already running"
# Waiting on a folder beside the settings could hold the start-up forever, and Qt's stock settings reader
# gives up on a garbage lock file only after 32 s; a start well inside this is prompt, even on a busy machine
# with the sanitized build.
START_SECONDS = 25


def runtime(name):
    """Where the program's instance check lives, whatever the environment: the user's /run/user/<uid>, else
    /tmp/NumivexApp-<uid> (private to this desktop: see private-desktop.sh)."""
    uid = os.geteuid()
    folder = f"/run/user/{uid}" if os.path.isdir(f"/run/user/{uid}") else f"/tmp/NumivexApp-{uid}"
    os.makedirs(folder, mode=0o700, exist_ok=True)
    return os.path.join(folder, name)


def stored_duration():
    with open(settings_file()) as store:
        for line in store:
            if line.startswith("Duration="):
                return line.strip().split("=", 1)[1]
    return None


def store_duration(value):
    os.makedirs(os.path.dirname(settings_file()), exist_ok=True)
    with open(settings_file(), "w") as store:
        store.write(f"; kept\n[Settings]\nDuration={value}\n")


def shows_main_screen(program):
    return program.frame_showing(lambda f: RunningProgram.find(f, *NUMBER_BOX) is not None) is not None


def expect_ends_well(program, what):
    code = program.exit_code()
    if code != 0:
        raise CheckFailed(f"{what}: the process ended with {code}, expected 0")
    if os.path.exists(runtime("NumivexApp.socket")):
        raise CheckFailed(f"{what}: the instance check was left behind")


def start_with_leftovers(executable, env):
    """Garbage where the instance check lives and where an older lock lay, a folder named like the settings'
    lock: the first start still comes up at once and records today."""
    for leftover in ("NumivexApp.socket", "NumivexApp.lock"):
        with open(runtime(leftover), "wb") as garbage:
            garbage.write(b"\x00\xff 4242\nsome-other-host\n")
    os.makedirs(settings_file() + ".lock/inside")
    started = time.monotonic()
    program = RunningProgram(executable, environment=env)
    try:
        showing_frame_with(program, *NUMBER_BOX, timeout=START_SECONDS)
        if time.monotonic() - started > START_SECONDS:
            raise CheckFailed("the start with leftovers was slow")
        if stored_duration() != datetime.date.today().isoformat():
            raise CheckFailed(f"the start with leftovers stored {stored_duration()!r}, not today")
        os.kill(program.process.pid, signal.SIGTERM)
        expect_ends_well(program, "SIGTERM after a start with leftovers")
    finally:
        program.stop()


def start_under_a_file_size_limit(executable, env):
    """As under "ulimit -f 0": no file may grow, so today cannot be recorded. The program comes up all the
    same (a write past the limit would end it, as SIGXFSZ does by default), and the store stays as it was."""
    os.remove(settings_file())
    program = RunningProgram(executable, environment=env, file_size_limit=0)
    try:
        showing_frame_with(program, *NUMBER_BOX, timeout=START_SECONDS)
        if os.path.exists(settings_file()):
            raise CheckFailed("a settings file was made past the file size limit")
        os.kill(program.process.pid, signal.SIGTERM)
        expect_ends_well(program, "SIGTERM under a file size limit")
    finally:
        program.stop()


def end_by_each_signal(executable, env):
    for number in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
        program = RunningProgram(executable, environment=env)
        try:
            showing_frame_with(program, *NUMBER_BOX)
            os.kill(program.process.pid, number)
            expect_ends_well(program, signal.Signals(number).name)
        finally:
            program.stop()


def end_while_the_reminder_asks(executable, env):
    old = (datetime.date.today() - datetime.timedelta(days=30)).isoformat()
    store_duration(old)
    program = RunningProgram(executable, environment=env)
    try:
        message_box(program, UPDATE_QUESTION)
        os.kill(program.process.pid, signal.SIGTERM)
        expect_ends_well(program, "SIGTERM while the update question is open")
        if stored_duration() != old:
            raise CheckFailed("ending before the answer changed the stored date")
    finally:
        program.stop()


def three_copies_at_once(executable, env):
    store_duration(datetime.date.today().isoformat())  # no reminder in the way
    copies = [RunningProgram(executable, environment=env) for _ in range(3)]
    try:
        def settled():
            mains = [c for c in copies if shows_main_screen(c)]
            refused = [c for c in copies if c not in mains and any(
                name == REFUSAL for f in c.showing_frames() for name in c.names(f, "label"))]
            return (mains, refused) if len(mains) == 1 and len(refused) == 2 else None

        mains, refused = wait_until("one main screen and two refusals", settled)
        for copy in refused:
            # The two refusals may lie on top of each other: press each one's own button, not a spot on screen.
            box = message_box(copy, REFUSAL)
            RunningProgram.find(box, "push button", "OK").queryAction().doAction(0)
            code = copy.exit_code()
            if code != 0:
                raise CheckFailed(f"a refused copy ended with {code}")
        # The refused copies have ended: the one main screen is all there is.
        if not shows_main_screen(mains[0]):
            raise CheckFailed("the copy that ran lost its main screen")
        os.kill(mains[0].process.pid, signal.SIGTERM)
        expect_ends_well(mains[0], "the copy that ran")
    finally:
        for copy in copies:
            copy.stop()


def main(executable, base):
    del base  # no page is opened here
    with tempfile.TemporaryDirectory() as folder:
        env = BrowserStandIn(folder).environment()
        start_with_leftovers(executable, env)
        start_under_a_file_size_limit(executable, env)
        end_by_each_signal(executable, env)
        end_while_the_reminder_asks(executable, env)
        three_copies_at_once(executable, env)
    print("end-to-end: leftovers, a file size limit, SIGINT, SIGHUP, SIGTERM and three copies at once all hold")


if __name__ == "__main__":
    run_check(main)
