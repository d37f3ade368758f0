"""The screen as pixels: a shot of the whole X screen, and where a control's text lies in it."""

import math
import re
import subprocess

import pyatspi


class Shot:
    """The X screen as it is now, read with ImageMagick's import as a binary PPM."""

    def __init__(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                              check=True).stdout
        fields, start = [], 0
        # The header: P6, width, height, maximum value, each ended by white space.
        while len(fields) < 4:
            while data[start:start + 1].isspace():
                start += 1
            end = start
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[start:end])
            start = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[start + 1:]
        self.raw = data

    def at(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.pixels[offset:offset + 3])

    def save(self, path):
        with open(path, "wb") as out:
            out.write(self.raw)


def window_rect(window):
    """An X window's client area on the screen in device pixels: x, y, width, height (None once it is gone)."""
    shown = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = {}
    for line in shown.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))
    except (KeyError, ValueError):
        return None


def window_origin(frame, scale):
    """Where the frame's X window lies on the screen, in device pixels: the visible window with its title
    whose size is the frame's at this scale."""
    box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(frame.name)}$"],
                           capture_output=True, text=True).stdout.split()
    for window in found:
        rect = window_rect(window)
        if rect and abs(rect[2] - box.width * scale) <= 1 and abs(rect[3] - box.height * scale) <= 1:
            return rect[:2]
    return None


def device_rect(accessible, frame, scale, origin):
    """The device pixels that lie wholly inside the accessible, as x, y, width, height, in the frame whose
    top-left corner lies at origin. The accessibility tree gives places in device-independent pixels, and
    rounds the window's place on the screen: the place in the window, made device pixels, is exact."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    window = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x - window.x, box.y - window.y
    left, top = math.ceil(x * scale), math.ceil(y * scale)
    right, bottom = math.floor((x + box.width) * scale), math.floor((y + box.height) * scale)
    return origin[0] + left, origin[1] + top, right - left, bottom - top


def _distance(one, other):
    return sum(abs(a - b) for a, b in zip(one, other))


def ink_at_edges(shot, rect, ink):
    """The edges of rect (top, bottom, right) where a pixel that ink() accepts lies on the outermost row or
    column: text that reaches the edge of its control is cut there. The left edge is left out: a check box
    draws its box there, and every text here starts to the right of its control's left edge."""
    x, y, width, height = rect
    touched = []
    edges = {"top": [(x + i, y) for i in range(width)],
            "bottom": [(x + i, y + height - 1) for i in range(width)],
            "right": [(x + width - 1, y + j) for j in range(height)]}
    for edge, points in edges.items():
        if any(ink(shot.at(px, py)) for px, py in points
               if 0 <= px < shot.width and 0 <= py < shot.height):
            touched.append(edge)
    return touched


def background_of(shot, rect):
    """The colour most of the rectangle has."""
    x, y, width, height = rect
    counts = {}
    for j in range(max(height, 0)):
        for i in range(max(width, 0)):
            if 0 <= x + i < shot.width and 0 <= y + j < shot.height:
                colour = shot.at(x + i, y + j)
                counts[colour] = counts.get(colour, 0) + 1
    return max(counts, key=counts.get) if counts else None


def text_ink(background):
    """Pixels far from the background: the strokes of the text, not its faint smoothed edges."""
    return lambda colour: _distance(colour, background) > 240


def dark_ink(colour):
    """The black strokes of a push button's text; the outline the style draws around the face is a darker
    shade of the colour around the button, and never this dark on these screens."""
    return max(colour) < 30
