"""A second start while the exit screen is open: the exit screen stays above other windows, and the second
copy's "Application is already running" box must still be seen. It opens above every window, the exit
screen included, and holds the keyboard; Enter answers it and the second copy ends, while the first runs on
untouched."""

import subprocess

from numivex_desktop import (CheckFailed, RunningProgram, activate_window, close_by_keyboard, focused,
                             message_box, run_check, settled_keyboard, showing_frame_with, wait_until,
                             window_states, xdotool)

CAPTION = "Numivex v1.10"


def stacking():
    """The window manager's windows, bottom to top."""
    shown = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True,
                           text=True).stdout
    return [int(window, 16) for window in shown.partition("#")[2].replace(",", " ").split()]


def visible_windows(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True).stdout
    return {int(window) for window in found.split()}


def main(executable, _base):
    first = RunningProgram(executable)
    second = None
    try:
        main_screen = showing_frame_with(first, "text", "Nine-digit number")
        activate_window(CAPTION)
        wait_until("the keyboard in the number box",
                   lambda: focused(RunningProgram.find(main_screen, "text", "Nine-digit number")))
        close_by_keyboard(first, "push button", "Refer A Friend Now")
        exit_screen = wait_until("the exit screen's window", lambda: visible_windows(CAPTION))
        if window_states(CAPTION) != [{"_NET_WM_STATE_ABOVE"}]:
            raise CheckFailed(f"the exit screen's states are {window_states(CAPTION)}, not above the others")

        second = RunningProgram(executable)
        # The box is the one window titled with the program's name alone.
        (box,) = wait_until("the second copy's box", lambda: visible_windows("Numivex"))

        def on_top_with_the_keyboard():
            return stacking()[-1:] == [box] and settled_keyboard() == str(box)
        wait_until(f"the box on top of every window with the keyboard (stacking bottom to top: "
                   f"{[hex(w) for w in stacking()]}, box {hex(box)})", on_top_with_the_keyboard)
        ok = RunningProgram.find(message_box(second, "Application is already running"), "push button", "OK")
        wait_until("OK to have the focus", lambda: focused(ok))

        xdotool("key", "Return")
        code = second.exit_code()
        if code != 0:
            raise CheckFailed(f"the refused copy ended with {code}, expected 0")
        if first.process.poll() is not None or visible_windows(CAPTION) != exit_screen:
            raise CheckFailed("the first copy's exit screen did not stay as it was")
        if window_states(CAPTION) != [{"_NET_WM_STATE_ABOVE"}]:
            raise CheckFailed(f"the exit screen's states became {window_states(CAPTION)}")
    finally:
        first.stop()
        if second:
            second.stop()
    print("end-to-end: a refused second copy's box shows above the exit screen, with the keyboard")


if __name__ == "__main__":
    run_check(main)
