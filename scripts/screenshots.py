"""Pictures of the real program for the documentation: the main screen with a number typed in, and the
result screen that Enter brings up, each cropped to its window with the window manager's frame. Runs inside
tests/e2e/private-desktop.sh (scripts/screenshots.sh starts it).
Usage: screenshots.py PROGRAM OUTPUT_FOLDER"""

import datetime
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from numivex_desktop import (CheckFailed, RunningProgram, activate_window, focused, settings_file,  # noqa: E402
                             wait_until, xdotool)

NUMBER = "123456789"


def window_picture(window):
    """The window with its frame as PNG bytes, once two pictures in a row are the same: the program has
    finished painting (a blinking text cursor only delays this by one blink)."""
    def shoot():
        return subprocess.run(["import", "-frame", "-window", window, "png:-"], capture_output=True,
                              check=True).stdout
    previous = shoot()
    deadline = time.monotonic() + 30
    while True:
        time.sleep(0.3)
        current = shoot()
        if current == previous:
            return current
        if time.monotonic() >= deadline:
            raise CheckFailed(f"window {window} did not settle long enough for a picture")
        previous = current


def save(picture, path):
    with open(path + ".tmp", "wb") as out:
        out.write(picture)
    os.replace(path + ".tmp", path)
    print(f"wrote {path}")


def main(executable, folder):
    # Today's date as the last reminder, so that no update question comes up in front of the screens.
    os.makedirs(os.path.dirname(settings_file()), exist_ok=True)
    with open(settings_file(), "w") as store:
        store.write(f"[Settings]\nDuration={datetime.date.today().isoformat()}\n")

    program = RunningProgram(executable)
    try:
        main_screen = wait_until(
            "the main screen",
            lambda: program.frame_showing(lambda f: program.find(f, "text", "Nine-digit number") is not None))
        window = activate_window(main_screen.name)
        box = program.find(main_screen, "text", "Nine-digit number")
        wait_until("the keyboard in the number box", lambda: focused(box))
        xdotool("type", "--delay", "40", NUMBER)
        wait_until(f"the box holding {NUMBER}", lambda: box.queryText().getText(0, -1) == NUMBER)
        save(window_picture(window), os.path.join(folder, "main-screen.png"))

        xdotool("key", "Return")
        result = wait_until(
            "the result screen",
            lambda: program.frame_showing(lambda f: program.find(f, "push button", "Back") is not None))
        window = activate_window(result.name)
        save(window_picture(window), os.path.join(folder, "result-screen.png"))
    finally:
        program.stop()


if __name__ == "__main__":
    try:
        main(*sys.argv[1:])
    except CheckFailed as failure:
        print(f"screenshots.py: {failure}", file=sys.stderr)
        sys.exit(1)
