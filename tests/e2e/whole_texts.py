"""Every text whole at the scale factors users meet: at 1, 1.25, 1.5, 1.75 and 2 (QT_SCALE_FACTOR) and at
Xft.dpi 120, 144 and 192 (Qt's own scaling), the text of each label, link, button and check box on the main,
about, result and exit screens stays inside its control: no stroke of it lies on the control's outermost
row or column of device pixels, where a text that does not fit is cut off. A shot of each failing screen is
kept in the folder the check runs in (whole-texts-*.ppm)."""

import subprocess

import pyatspi

from numivex_desktop import (CheckFailed, RunningProgram, activate_window, close_by_keyboard, descendants,
                             focused, run_check, showing_frame_with, wait_until, xdotool)
from screen_pixels import Shot, background_of, dark_ink, device_rect, ink_at_edges, text_ink, window_origin

CAPTION = "Numivex v1.10"
WITH_TEXT = {"label", "link", "push button", "check box"}
SCALES = [("QT_SCALE_FACTOR", factor) for factor in ("1", "1.25", "1.5", "1.75", "2")] + \
         [("Xft.dpi", dpi) for dpi in ("120", "144", "192")]


def _showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def settled_shot(frame, scale):
    """A shot of the screen and the frame's place in it, taken once two shots in a row show the frame the
    same: it stands still and has been painted."""
    origin = wait_until("the window on the screen", lambda: window_origin(frame, scale))
    earlier = {}

    def same_twice():
        x, y, width, height = device_rect(frame, frame, scale, origin)
        shot = Shot()
        rows = [shot.pixels[((y + j) * shot.width + x) * 3:((y + j) * shot.width + x + width) * 3]
                for j in range(height)]
        same = earlier.get("rows") == rows
        earlier["rows"] = rows
        return (shot, origin) if same else None

    return wait_until("the window standing still and painted", same_twice)


def cut_texts(frame, scale):
    """The texts of the frame that reach an edge of their control, as 'role name: edges'."""
    shot, origin = settled_shot(frame, scale)
    found = []
    for node in descendants(frame):
        try:
            role, name = node.getRoleName(), node.name
        except Exception:
            continue
        if role not in WITH_TEXT or not name.strip() or not _showing(node):
            continue
        x, y, width, height = device_rect(node, frame, scale, origin)
        if role == "push button":
            # Inside the frame the style draws around the face, whose outline may be as dark as the text.
            frame_width = max(1, round(scale))
            rect = (x + frame_width, y + frame_width, width - 2 * frame_width, height - 2 * frame_width)
            edges = ink_at_edges(shot, rect, dark_ink)
        else:
            rect = (x, y, width, height)
            edges = ink_at_edges(shot, rect, text_ink(background_of(shot, rect)))
        if edges:
            found.append(f"{role} '{name}' at {rect}: {', '.join(edges)}")
    return found, shot


def check_screen(frame, scale, what, failures):
    cut, shot = cut_texts(frame, scale)
    if cut:
        shot.save(f"whole-texts-{what.replace(' ', '-')}.ppm")
        failures.append(f"{what}: " + "; ".join(cut))


def run_at(executable, setting, value, failures):
    environment = {}
    if setting == "QT_SCALE_FACTOR":
        environment["QT_SCALE_FACTOR"] = value
        scale = float(value)
        subprocess.run(["xrdb", "-load", "/dev/null"], check=True)
    else:
        subprocess.run(["xrdb", "-load", "-"], input=f"Xft.dpi: {value}\n", text=True, check=True)
        scale = int(value) / 96
    label = f"{setting} {value}"
    program = RunningProgram(executable, environment=environment)
    try:
        main_screen = showing_frame_with(program, "text", "Nine-digit number")
        check_screen(main_screen, scale, f"{label} main screen", failures)

        activate_window(CAPTION)
        number_box = RunningProgram.find(main_screen, "text", "Nine-digit number")
        wait_until("the keyboard in the number box", lambda: focused(number_box))
        xdotool("key", "alt+h", "a")
        about = showing_frame_with(program, "link", "Click here for more details")
        check_screen(about, scale, f"{label} about screen", failures)
        xdotool("key", "Escape")
        wait_until("the about screen to close", lambda: len(program.showing_frames()) == 1)

        activate_window(CAPTION)
        wait_until("the keyboard back in the number box", lambda: focused(number_box))
        xdotool("type", "123456789")
        xdotool("key", "Return")
        result = showing_frame_with(program, "push button", "Back")
        check_screen(result, scale, f"{label} result screen", failures)

        activate_window(CAPTION)
        exit_screen = close_by_keyboard(program, "push button", "Refer A Friend Now")
        check_screen(exit_screen, scale, f"{label} exit screen", failures)
    finally:
        program.stop()


def main(executable, _base):
    failures = []
    for setting, value in SCALES:
        run_at(executable, setting, value, failures)
    if failures:
        raise CheckFailed("texts cut off:\n" + "\n".join(failures))
    print("end-to-end: every text of the four screens lies whole inside its control at every scale")


if __name__ == "__main__":
    run_check(main)
