"""Every place the keyboard can be, seen: on each screen and message box, each stop that Tab reaches is showing,
lies inside its window, and has the whole two-tone ring around it on the real screen (black just outside the
control, white outside that; near the window's edge, a pixel inside the window), read from a screenshot of
the whole X screen."""

import datetime
import os
import re
import subprocess
import tempfile

import pyatspi

from numivex_desktop import (UPDATE_QUESTION, BrowserStandIn, CheckFailed, RunningProgram, activate_window,
                             close_by_keyboard, focused, focused_control, gone, message_box, run_check, settings_file,
                             showing_frame_with, wait_until, xdotool)

CAPTION = "Numivex v1.10"
# The ring's two lines, each this wide: black next to the control, white outside it.
LINE = 2


class Screenshot:
    """The whole X screen as 8-bit RGB, taken with ImageMagick's import."""

    def __init__(self):
        geometry = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout
        self.width = int(re.search(r"Width: (\d+)", geometry).group(1))
        height = int(re.search(r"Height: (\d+)", geometry).group(1))
        self.pixels = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                                     capture_output=True, check=True).stdout
        if len(self.pixels) != 3 * self.width * height:
            raise CheckFailed(f"the screenshot holds {len(self.pixels)} bytes for {self.width} x {height}")

    def rgb(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.pixels[offset:offset + 3])


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def ring_sides(shot, control, window):
    """Each side of the ring around the control, with what the screen shows there, from the control outwards:
    the two black pixels, then the two white ones. The ring lies just outside the control; where that would
    reach the window's edge, it lies a pixel inside the window, over the control's own edge."""
    x, y, w, h = control
    wx, wy, ww, wh = window
    middle_x, middle_y = x + w // 2, y + h // 2
    ring = 2 * LINE
    left = max(x - ring, wx + 1)
    right = min(x + w - 1 + ring, wx + ww - 2)
    top = max(y - ring, wy + 1)
    bottom = min(y + h - 1 + ring, wy + wh - 2)
    sides = {
        "left": [(left + ring - d, middle_y) for d in range(1, ring + 1)],
        "right": [(right - ring + d, middle_y) for d in range(1, ring + 1)],
        "top": [(middle_x, top + ring - d) for d in range(1, ring + 1)],
        "bottom": [(middle_x, bottom - ring + d) for d in range(1, ring + 1)],
    }
    return {side: [shot.rgb(px, py) for px, py in points] for side, points in sides.items()}


def has_ring(colours):
    black, white = (0, 0, 0), (255, 255, 255)
    return colours[:LINE] == [black] * LINE and colours[LINE:] == [white] * LINE


def check_stops(frame, what, expected):
    """Tabs once round the window: each stop shows, lies inside the window and has the ring on the screen,
    and Tab from the last one comes back to the first."""
    window = extents(frame)
    wx, wy, ww, wh = window
    seen = []
    control = wait_until(f"a control with the keyboard in {what}", lambda: focused_control(frame))
    while True:
        name = control.name
        seen.append(name)
        if not control.getState().contains(pyatspi.STATE_SHOWING):
            raise CheckFailed(f"{what}: the stop '{name}' is not showing")
        box = extents(control)
        if not (wx <= box[0] and wy <= box[1] and box[0] + box[2] <= wx + ww and box[1] + box[3] <= wy + wh):
            raise CheckFailed(f"{what}: the stop '{name}' at {box} lies outside its window {window}")

        def ringed():
            sides = ring_sides(Screenshot(), box, window)
            return all(has_ring(colours) for colours in sides.values())

        try:
            # The ring is drawn once Qt has painted the window: wait for it on the screen.
            wait_until(f"the ring around '{name}' in {what}", ringed, 20)
        except CheckFailed:
            raise CheckFailed(f"{what}: no ring around '{name}' at {box}: "
                              f"{ring_sides(Screenshot(), box, window)}") from None
        if len(seen) >= len(expected):
            break
        xdotool("key", "Tab")
        control = wait_until(f"Tab to move on from '{name}' in {what}",
                             lambda: (lambda node: node if node is not None and node.name != name else None)(
                                 focused_control(frame)))
    if seen != expected:
        raise CheckFailed(f"{what}: Tab went round {seen}, expected {expected}")
    if len(expected) > 1:
        xdotool("key", "Tab")
        wait_until(f"Tab from the last stop back to '{expected[0]}' in {what}",
                   lambda: (lambda node: node is not None and node.name == expected[0])(focused_control(frame)))


def answer(program, text):
    xdotool("key", "Return")
    wait_until(f"the message box '{text}' to close", lambda: not any(
        text in program.names(frame, "label") for frame in program.showing_frames()))


def store_reminder_date(day):
    os.makedirs(os.path.dirname(settings_file()), exist_ok=True)
    with open(settings_file(), "w") as store:
        store.write(f"[Settings]\nDuration={day.isoformat()}\n")


def main(executable, base):
    site = base[len("http://"):]
    with tempfile.TemporaryDirectory() as folder:
        browser = BrowserStandIn(folder)
        env = browser.environment()
        # The update question comes first: its two buttons.
        store_reminder_date(datetime.date.today() - datetime.timedelta(days=15))
        program = RunningProgram(executable, environment=env)
        second = None
        try:
            question = message_box(program, UPDATE_QUESTION)
            activate_window("Numivex")
            check_stops(question, "the update question", ["Yes", "No"])
            xdotool("key", "Escape")
            showing_frame_with(program, "text", "Nine-digit number")

            main_screen = showing_frame_with(program, "text", "Nine-digit number")
            activate_window(CAPTION)
            check_stops(main_screen, "the main screen",
                        ["Nine-digit number", "Find Out What is on My Mind?", "Exit"])

            # A second copy's refusal.
            second = RunningProgram(executable, environment=env)
            refusal = message_box(second, "Application is already running")
            activate_window("Numivex")
            check_stops(refusal, "the second copy's refusal", ["OK"])
            answer(second, "Application is already running")
            if second.exit_code() is None:
                raise CheckFailed("the second copy did not end")

            # An error box on the main screen.
            activate_window(CAPTION)
            number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
            xdotool("key", "shift+Tab", "shift+Tab", "shift+Tab")
            wait_until("the keyboard in the number box", lambda: focused(number_box))
            xdotool("key", "Return")
            empty = message_box(program, "Please Enter Number !")
            check_stops(empty, "the empty-box message", ["OK"])
            answer(program, "Please Enter Number !")

            # The result screen.
            wait_until("the keyboard in the number box", lambda: focused(number_box))
            xdotool("type", "123456789")
            wait_until("nine digits", lambda: number_box.queryText().characterCount == 9)
            xdotool("key", "Return")
            result = showing_frame_with(program, "push button", "Back")
            activate_window(CAPTION)
            check_stops(result, "the result screen", ["Back", "Exit"])

            # The about screen.
            xdotool("key", "alt+h")
            wait_until("the Help menu", lambda: "About Software" in program.names(result, "menu item"))
            xdotool("key", "a")
            about = showing_frame_with(program, "link", "Click here for more details")
            check_stops(about, "the about screen", ["OK"])
            xdotool("key", "Escape")
            wait_until("the about screen closed", lambda: gone(program, "link", "Click here for more details"))

            # The exit screen and a message of its form.
            activate_window(CAPTION)
            exit_screen = close_by_keyboard(program, "push button", "Refer A Friend Now")
            activate_window(CAPTION)
            stops = ["Exit", f"Visit {site} now!", "Numivex icon", "Your Name", "Refer A Friend Now",
                     "Your Email Address", "Friend's Email Address", "Friend's Name"]
            check_stops(exit_screen, "the exit screen", stops)
            xdotool("key", "alt+n")
            improper = message_box(program, "Please Enter Proper Email Address")
            check_stops(improper, "the form's message", ["OK"])
            answer(program, "Please Enter Proper Email Address")
            print("end-to-end: every stop that Tab reaches shows, lies in its window and has the ring, "
                  "message boxes included")
        finally:
            program.stop()
            if second is not None:
                second.stop()


if __name__ == "__main__":
    run_check(main)
