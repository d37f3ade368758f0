"""The program's life as a user meets it: the first start records today, a second copy is refused while the
first runs on, closing the screens ends the process, an old reminder date brings the update question, and a
copy killed outright does not keep the next one from starting."""

import datetime
import os
import signal
import tempfile

from numivex_desktop import UPDATE_QUESTION
from numivex_desktop import (BrowserStandIn, CheckFailed, RunningProgram, activate_window, close_by_keyboard,
                             click, focused, gone, message_box, run_check, settings_file, showing_frame_with,
                             wait_until, xdotool)

CAPTION = "Numivex v1.10"
NUMBER_BOX = ("text", "Nine-digit number")
EXIT_SCREEN = ("push button", "Refer A Friend Now")


def stored_duration():
    try:
        with open(settings_file()) as store:
            for line in store:
                if line.startswith("Duration="):
                    return line.strip().split("=", 1)[1]
    except FileNotFoundError:
        return None
    return None


def store_duration(value):
    os.makedirs(os.path.dirname(settings_file()), exist_ok=True)
    with open(settings_file(), "w") as store:
        store.write(f"[Settings]\nDuration={value}\n")


def expect_exit(program, what):
    code = program.exit_code()
    if code != 0:
        raise CheckFailed(f"{what}: the process ended with {code}, expected 0")


def main(executable, base):
    today = datetime.date.today()
    with tempfile.TemporaryDirectory() as folder:
        browser = BrowserStandIn(folder)
        env = browser.environment()

        # First start: no message, today's date stored.
        first = RunningProgram(executable, environment=env)
        second = None
        try:
            main_screen = showing_frame_with(first, *NUMBER_BOX)
            if len(first.showing_frames()) != 1:
                raise CheckFailed("the first start shows more than the main screen")
            if stored_duration() != today.isoformat():
                raise CheckFailed(f"the first start stored {stored_duration()!r}, not today")

            # A second copy is refused and ends; the first is untouched.
            second = RunningProgram(executable, environment=env)
            refusal = message_box(second, "Application is already running")
            if len(second.showing_frames()) != 1:
                raise CheckFailed("the refused copy shows a window besides its message")
            click(RunningProgram.find(refusal, "push button", "OK"))
            expect_exit(second, "the refused copy")
            if first.process.poll() is not None or first.frame_showing(lambda f: f is main_screen) is None:
                raise CheckFailed("the first copy did not carry on")

            # Closing the main screen brings up the exit screen; closing that ends the process. Alt+F4 goes
            # to the window with the keyboard, so each waits until the window has it.
            activate_window(CAPTION)
            wait_until("the keyboard in the number box", lambda: focused(RunningProgram.find(main_screen, *NUMBER_BOX)))
            exit_screen = close_by_keyboard(first, *EXIT_SCREEN)
            wait_until("the main screen to close", lambda: gone(first, *NUMBER_BOX))
            activate_window(CAPTION)
            wait_until("the keyboard on Exit",
                       lambda: focused(RunningProgram.find(exit_screen, "push button", "Exit")))
            xdotool("key", "alt+F4")
            expect_exit(first, "closing the exit screen")
        finally:
            first.stop()
            if second:
                second.stop()

        # A reminder 15 days old brings the question before the main screen; Yes opens the download page.
        store_duration((today - datetime.timedelta(days=15)).isoformat())
        reminded = RunningProgram(executable, environment=env)
        try:
            question = message_box(reminded, UPDATE_QUESTION)
            if not gone(reminded, *NUMBER_BOX):
                raise CheckFailed("the main screen showed before the update question was answered")
            click(RunningProgram.find(question, "push button", "Yes"))
            browser.expect([f"{base}/numivex-free/ssd.php?page=download-web-page"], "answering Yes")
            showing_frame_with(reminded, *NUMBER_BOX)
            if stored_duration() != today.isoformat():
                raise CheckFailed("the reminder did not store today's date")

            # Killed outright: the lock it leaves behind is stale and the next start goes ahead.
            os.killpg(reminded.process.pid, signal.SIGKILL)
            reminded.process.wait()
        finally:
            reminded.stop()
        after_kill = RunningProgram(executable, environment=env)
        try:
            restarted = showing_frame_with(after_kill, *NUMBER_BOX)
            if len(after_kill.showing_frames()) != 1:
                raise CheckFailed("the start after a killed copy shows more than the main screen")
            activate_window(CAPTION)
            wait_until("the keyboard in the restarted number box",
                       lambda: focused(RunningProgram.find(restarted, *NUMBER_BOX)))
            exit_screen = close_by_keyboard(after_kill, *EXIT_SCREEN)
            click(RunningProgram.find(exit_screen, "push button", "Exit"))
            expect_exit(after_kill, "Exit on the exit screen")
        finally:
            after_kill.stop()
    print("end-to-end: first start, refused second copy, reminder, shutdown and a start after SIGKILL all hold")


if __name__ == "__main__":
    run_check(main)
