"""Windows on the monitor in use, with two monitors in one X screen (RandR monitors, as a desktop spanning two
outputs has them): the main screen opens on the monitor with the pointer; the result and about screens,
message boxes, the main screen brought back and the exit screen open centred on the monitor of the screen
they come from, wherever the pointer is; a refused second copy's box opens on the pointer's monitor. With
the second monitor at twice the scale (QT_SCREEN_SCALE_FACTORS), a screen moved onto it takes its size at
that scale, and back again. Once a monitor is removed, the screens last shown on it come back whole on the
monitor left."""

import subprocess
import time

import pyatspi

from numivex_desktop import (CheckFailed, RunningProgram, activate_window, close_by_keyboard, focused,
                             message_box, run_check, showing_frame_with, wait_until, xdotool)
from screen_pixels import window_rect

CAPTION = "Numivex v1.10"
# One X screen of 3072x1024 (private-desktop.sh, NUMIVEX_DESKTOP_SCREEN), cut into two monitors.
MONITORS = {"left": (0, 0, 1024, 1024), "right": (1024, 0, 2048, 1024)}


def set_up_monitors():
    for name, (x, y, width, height) in MONITORS.items():
        subprocess.run(["xrandr", "--setmonitor", name, f"{width}/300x{height}/300+{x}+{y}",
                        "screen" if name == "left" else "none"], check=True)
    listed = subprocess.run(["xrandr", "--listmonitors"], capture_output=True, text=True, check=True).stdout
    if not all(f" {name} " in listed for name in MONITORS):
        raise CheckFailed(f"the X server did not take the two monitors:\n{listed}")


def visible_windows(title=None):
    pattern = f"^{title}$" if title else "."
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], capture_output=True,
                           text=True).stdout
    return set(found.split())


def still_rect(window):
    """The window's rectangle once the window manager has stopped moving it."""
    def same_twice():
        first = window_rect(window)
        time.sleep(0.2)
        return first if first is not None and window_rect(window) == first else None
    return wait_until(f"window {window} to stand still", same_twice)


def monitor_holding(rect):
    x, y, width, height = rect
    centre = (x + width // 2, y + height // 2)
    for name, (mx, my, mw, mh) in MONITORS.items():
        if mx <= centre[0] < mx + mw and my <= centre[1] < my + mh:
            return name
    return None


def appearing(before, what):
    """The one window that shows now and did not before the last input."""
    new = wait_until(what, lambda: visible_windows() - before)
    if len(new) != 1:
        raise CheckFailed(f"{what}: {len(new)} windows came up")
    return next(iter(new))


def expect_on(window, monitor, what):
    """The window lies wholly on the monitor."""
    rect = still_rect(window)
    x, y, width, height = rect
    mx, my, mw, mh = MONITORS[monitor]
    if not (mx <= x and x + width <= mx + mw and my <= y and y + height <= my + mh):
        raise CheckFailed(f"{what} lies at {rect}, not on the {monitor} monitor {MONITORS[monitor]}")
    return rect


def expect_centred_on(window, monitor, what):
    rect = expect_on(window, monitor, what)
    mx, _, mw, _ = MONITORS[monitor]
    x, _, width, _ = rect
    # Centred across the monitor; the window manager's frame may shift it by its border.
    if abs((x + width // 2) - (mx + mw // 2)) > 16:
        raise CheckFailed(f"{what} lies at {rect}, not centred on the {monitor} monitor {MONITORS[monitor]}")
    return rect


def move_to(window, x, y, monitor, what):
    xdotool("windowmove", window, str(x), str(y))
    wait_until(f"{what} on the {monitor} monitor",
               lambda: monitor_holding(window_rect(window) or (0, 0, 0, 0)) == monitor)
    return still_rect(window)


def point_at(monitor):
    x, y, width, height = MONITORS[monitor]
    xdotool("mousemove", str(x + width // 2), str(y + height // 2))


def about_on(program, monitor, what):
    """Opens the about screen from the active screen, expects it centred on the monitor, and closes it."""
    activate_window(CAPTION)
    before = visible_windows()
    xdotool("key", "alt+h", "a")
    showing_frame_with(program, "link", "Click here for more details")
    expect_centred_on(appearing(before, "the about screen"), monitor, what)
    xdotool("key", "Escape")
    wait_until("the about screen to close", lambda: len(program.showing_frames()) == 1)


def reading(program, number_box):
    """Asks for the reading of 123456789 from the main screen: the result screen and its X window."""
    activate_window(CAPTION)
    wait_until("the keyboard in the number box", lambda: focused(number_box))
    xdotool("type", "123456789")
    before = visible_windows()
    xdotool("key", "Return")
    result = showing_frame_with(program, "push button", "Back")
    return result, appearing(before, "the result screen")


def started_on_the_right(program):
    """The main screen of a program started with the pointer on the right monitor (point_at("right") before
    it starts), and its window."""
    main_screen = showing_frame_with(program, "text", "Nine-digit number")
    main_window = next(iter(visible_windows(CAPTION)))
    expect_centred_on(main_window, "right", "the main screen, started with the pointer on the right")
    return main_screen, main_window


def placement(executable):
    point_at("right")
    program = RunningProgram(executable)
    try:
        main_screen, main_window = started_on_the_right(program)

        # Moved to the left monitor, with the pointer left on the right one.
        move_to(main_window, 100, 100, "left", "the main screen")
        activate_window(CAPTION)
        number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
        wait_until("the keyboard in the number box", lambda: focused(number_box))

        before = visible_windows()
        xdotool("key", "Return")
        box = message_box(program, "Please Enter Number !")
        # A message box is centred on the window it belongs to, as dialogs are.
        expect_on(appearing(before, "the message box"), "left", "the message box of the main screen")
        ok = RunningProgram.find(box, "push button", "OK")
        wait_until("OK to have the focus", lambda: focused(ok))
        xdotool("key", "Return")
        wait_until("the message box to close", lambda: len(program.showing_frames()) == 1)

        about_on(program, "left", "the about screen of the main screen")

        result, result_window = reading(program, number_box)
        result_size = expect_centred_on(result_window, "left", "the result screen of the main screen")[2:]

        # The result screen moved to the right monitor, the pointer to the left one.
        move_to(result_window, 1400, 200, "right", "the result screen")
        point_at("left")
        about_on(program, "right", "the about screen of the result screen")

        # Back brings the main screen to the monitor the result screen was on.
        activate_window(CAPTION)
        wait_until("Back to have the focus", lambda: focused(RunningProgram.find(result, "push button", "Back")))
        before = visible_windows()
        xdotool("key", "Return")
        # Shown again, the screen is new to the accessibility tree.
        main_screen = showing_frame_with(program, "text", "Nine-digit number")
        number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
        expect_centred_on(appearing(before, "the main screen again"), "right", "the main screen after Back")

        # A refused second copy has no screen of its own: its box opens where the pointer is.
        point_at("left")
        before = visible_windows()
        second = RunningProgram(executable)
        try:
            refusal = appearing(before, "the refused copy's box")
            expect_on(refusal, "left", "the refused copy's box, with the pointer on the left")
            xdotool("key", "Return")
            if second.exit_code() != 0:
                raise CheckFailed("the refused copy did not end with status 0")
        finally:
            second.stop()

        activate_window(CAPTION)
        wait_until("the keyboard in the number box", lambda: focused(number_box))
        before = visible_windows()
        close_by_keyboard(program, "push button", "Refer A Friend Now")
        expect_centred_on(appearing(before, "the exit screen"), "right", "the exit screen of the main screen")
    finally:
        program.stop()
    return result_size


def device_size(window):
    return still_rect(window)[2:]


def across_scales(executable, result_size):
    """result_size: the result screen's size at scale 1, in pixels."""
    point_at("left")
    program = RunningProgram(executable, environment={"QT_SCREEN_SCALE_FACTORS": "1;2"})
    try:
        main_screen = showing_frame_with(program, "text", "Nine-digit number")
        window = next(iter(visible_windows(CAPTION)))
        size = device_size(window)
        extents = main_screen.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if size != (extents.width, extents.height):
            raise CheckFailed(f"the main screen is {size} at scale 1, its contents {extents.width}x{extents.height}")
        move_to(window, 1300, 100, "right", "the main screen")
        wanted = (size[0] * 2, size[1] * 2)
        wait_until(f"the main screen at twice its size {wanted} on the monitor of scale 2 (it is "
                   f"{window_rect(window)})", lambda: (window_rect(window) or (0,) * 4)[2:] == wanted)
        # A screen opened from there is made at that scale too.
        # (Its accessible extents are no measure here: while the window manager frames it, Qt takes it for a
        # moment to lie at the origin, at the other monitor's scale.)
        _, result_window = reading(program, RunningProgram.find(main_screen, "text", "Nine-digit number"))
        expect_on(result_window, "right", "the result screen of the main screen at scale 2")
        wanted = (result_size[0] * 2, result_size[1] * 2)
        wait_until(f"the result screen at twice its size {wanted} on the monitor of scale 2 (it is "
                   f"{window_rect(result_window)})", lambda: (window_rect(result_window) or (0,) * 4)[2:] == wanted)

        move_to(result_window, 100, 100, "left", "the result screen")
        wanted = result_size
        wait_until(f"the result screen back at its size {wanted} on the monitor of scale 1",
                   lambda: (window_rect(result_window) or (0,) * 4)[2:] == wanted)
    finally:
        program.stop()


def monitor_removed(executable):
    """The right monitor goes while the result screen is on it, the main screen hidden behind it: Back and
    the exit screen bring those back on the left monitor, whole, though the pointer stays on the right."""
    point_at("right")
    program = RunningProgram(executable)
    try:
        main_screen, main_window = started_on_the_right(program)
        result, result_window = reading(program, RunningProgram.find(main_screen, "text", "Nine-digit number"))
        expect_centred_on(result_window, "right", "the result screen of the main screen")

        subprocess.run(["xrandr", "--delmonitor", "right"], check=True)
        wait_until("the right monitor to be gone", lambda: " right " not in subprocess.run(
            ["xrandr", "--listmonitors"], capture_output=True, text=True, check=True).stdout)

        # The key comes after the X server's news of the monitor: the program has had it by then.
        activate_window(CAPTION)
        wait_until("Back to have the focus", lambda: focused(RunningProgram.find(result, "push button", "Back")))
        before = visible_windows()
        xdotool("key", "Return")
        main_screen = showing_frame_with(program, "text", "Nine-digit number")
        expect_on(appearing(before, "the main screen again"), "left", "the main screen after Back, its monitor gone")

        activate_window(CAPTION)
        wait_until("the keyboard in the number box",
                   lambda: focused(RunningProgram.find(main_screen, "text", "Nine-digit number")))
        before = visible_windows()
        close_by_keyboard(program, "push button", "Refer A Friend Now")
        expect_on(appearing(before, "the exit screen"), "left", "the exit screen, its monitor gone")
    finally:
        program.stop()


def main(executable, _base):
    set_up_monitors()
    across_scales(executable, placement(executable))
    monitor_removed(executable)
    print("end-to-end: every screen opens on the monitor in use, takes its size at each monitor's scale, and "
          "comes back whole once its monitor is gone")


if __name__ == "__main__":
    run_check(main)
