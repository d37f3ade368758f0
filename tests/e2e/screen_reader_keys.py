"""The keypad keys a screen reader may take for itself, through the real accessibility bridge and registry,
with a stand-in screen reader that listens for every key: let go at once, keypad Enter asks for the reading
and keypad plus reaches the number box (which refuses it); let go only after the bridge stopped waiting,
they do nothing, while the keys after them work."""

import os
import subprocess
import sys

from numivex_desktop import (DEADLINE, CheckFailed, RunningProgram, activate_window, focused, message_box,
                             run_check, showing_frame_with, wait_until, xdotool)

CAPTION = "Numivex v1.10"
ONLY_NUMBERS = "Please Enter Only Numbers"
STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stand_in_screen_reader.py")


def main_screen_with_digits(program, digits):
    main_screen = showing_frame_with(program, "text", "Nine-digit number")
    box = RunningProgram.find(main_screen, "text", "Nine-digit number")
    activate_window(CAPTION)
    wait_until("the keyboard in the number box", lambda: focused(box))
    xdotool("type", "--delay", "50", digits)
    wait_until(f"{len(digits)} digits typed", lambda: box.queryText().characterCount == len(digits))
    return main_screen, box


def result_showing(program):
    return program.frame_showing(lambda f: RunningProgram.find(f, "push button", "Back") is not None)


def with_stand_in(mode, executable, body):
    stand_in = subprocess.Popen([sys.executable, STAND_IN, mode], stdout=subprocess.PIPE, text=True)
    program = None
    try:
        if stand_in.stdout.readline().strip() != "listening":
            raise CheckFailed(f"the stand-in screen reader ({mode}) did not start")
        program = RunningProgram(executable)
        body(program)
    finally:
        if program is not None:
            program.stop()
        stand_in.terminate()
        stand_in.wait()


def let_go_at_once(program):
    main_screen, box = main_screen_with_digits(program, "123456789")
    # A key's trip through the registry and back must take less than the bridge's wait: on a loaded
    # machine one may not, and is then held back as a late one; a second or third press is let through.
    for attempt in range(3):
        xdotool("key", "KP_Enter")
        try:
            wait_until("the reading from keypad Enter", lambda: result_showing(program), DEADLINE / 4)
            break
        except CheckFailed:
            if attempt == 2:
                raise CheckFailed("keypad Enter, let go by the screen reader, gave no reading") from None
            print("keypad Enter let go gave no reading; pressing it again", file=sys.stderr)
    back = RunningProgram.find(result_showing(program), "push button", "Back")
    wait_until("the keyboard on Back", lambda: focused(back))
    xdotool("key", "Return")
    main_screen = showing_frame_with(program, "text", "Nine-digit number")
    box = RunningProgram.find(main_screen, "text", "Nine-digit number")
    wait_until("the keyboard back in the number box", lambda: focused(box))
    xdotool("key", "ctrl+a", "BackSpace")
    wait_until("the number box emptied", lambda: box.queryText().characterCount == 0)
    xdotool("key", "KP_Add")
    message_box(program, ONLY_NUMBERS)
    xdotool("key", "Return")


def handed_on_late(program):
    main_screen, box = main_screen_with_digits(program, "123456789")
    # The bridge hands on the keys it waited for in the order they came: once the Backspace after a key has
    # done its work, that key has reached the program too.
    for key, left in [("KP_Enter", "12345678"), ("KP_Add", "1234567")]:
        xdotool("key", key, "BackSpace")
        wait_until(f"the Backspace after {key}", lambda: box.queryText().getText(0, -1) == left)
        if result_showing(program) is not None:
            raise CheckFailed(f"{key}, handed on late, asked for the reading")
        if any(ONLY_NUMBERS in program.names(frame, "label") for frame in program.showing_frames()):
            raise CheckFailed(f"{key}, handed on late, reached the number box")


def main(executable, base):
    with_stand_in("prompt", executable, let_go_at_once)
    with_stand_in("late", executable, handed_on_late)
    print("end-to-end: keypad Enter and plus let go by a listening screen reader work; handed on late, nothing")


if __name__ == "__main__":
    run_check(main)
