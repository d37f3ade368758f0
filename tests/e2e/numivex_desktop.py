"""Drives the real NumivexApp from outside: starts it, reads its windows through the accessibility tree
and types and clicks through xdotool. Runs inside private-desktop.sh."""

import os
import re
import resource
import signal
import subprocess
import sys
import time

import pyatspi


# The update reminder's question; the program breaks its line with a lone CR, which the box shows as a break.
UPDATE_QUESTION = "There maybe an update to this software available\nDo you want to check for an update?"


class CheckFailed(AssertionError):
    pass


# How long a check waits for anything. A busy machine running the sanitized build can take many seconds to
# start a program or move the focus; every wait polls, so a long bound costs nothing when things are quick.
DEADLINE = 60.0

# The last input sent to the X server, so that a wait that runs out can say what may have been lost.
_last_input = {}


def _x_query(*arguments):
    """An xdotool query's answer, or None when there is none (no active window, focus on the root)."""
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True)
    answer = done.stdout.strip()
    return answer if done.returncode == 0 and answer else None


def _window_description(window):
    if window is None:
        return "none"
    return f"{window} '{_x_query('getwindowname', window) or ''}'"


def keyboard_state():
    """Which window the window manager has made active, and which one X gives the keys to."""
    return _x_query("getactivewindow"), _x_query("getwindowfocus")


def _input_note():
    active, focus = keyboard_state()
    note = f"active window {_window_description(active)}, keyboard focus {_window_description(focus)}"
    if _last_input:
        ago = time.monotonic() - _last_input["at"]
        note = (f"the last input was xdotool {' '.join(_last_input['arguments'])} {ago:.1f} s ago, sent to "
                f"{_window_description(_last_input['window'])}; if it was lost, X took it while the focus "
                f"moved; now: {note}")
    return note


def wait_until(what, predicate, timeout=DEADLINE):
    """Polls predicate until it returns something true; fails the check after timeout seconds, saying which
    input came last and where the keyboard is, so that a lost key is told apart from a slow program."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what} ({_input_note()})")
        time.sleep(0.1)


def settled_keyboard():
    """The window that takes typed keys, once the window manager has finished moving the focus: the active
    window holds the X keyboard focus. While the focus moves the two differ, and a key sent then can go to
    the window that is leaving, or nowhere."""
    active, focus = keyboard_state()
    return active if active is not None and active == focus else None


def xdotool(*arguments):
    """Runs xdotool. Keys and text wait first until the keyboard focus has settled on a window."""
    window = None
    if arguments and arguments[0] in ("key", "type"):
        window = wait_until(f"the keyboard focus to settle before xdotool {' '.join(arguments)}",
                            settled_keyboard)
    subprocess.run(["xdotool", *arguments], check=True)
    if window is not None:
        _last_input.update(arguments=arguments, window=window, at=time.monotonic())


def _showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def focused(accessible):
    """Whether the accessible has the keyboard focus now."""
    try:
        return accessible.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def focused_control(frame):
    """The innermost control in frame with the keyboard (a container may report the focus of the control in
    it), or None."""
    found = None
    for node in descendants(frame):
        if focused(node):
            found = node
    return found


def descendants(accessible):
    try:
        children = list(accessible)
    except Exception:
        return
    for child in children:
        if child is None:
            continue
        yield child
        yield from descendants(child)


class RunningProgram:
    """One started copy of the program and its accessibility tree."""

    def __init__(self, executable, *, environment=None, file_size_limit=None):
        """file_size_limit: as "ulimit -f", in bytes; the program keeps the default action of SIGXFSZ."""
        env = dict(os.environ)
        env.update(environment or {})

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.process = subprocess.Popen([executable], env=env, start_new_session=True,
                                        preexec_fn=limit_file_size if file_size_limit is not None else None)

    def application(self):
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def showing_frames(self):
        """The program's visible top-level windows, as accessible frames and dialogs."""
        app = self.application()
        if app is None:
            return []
        frames = []
        for child in app:
            if child is not None and _showing(child):
                frames.append(child)
        return frames

    def frame_showing(self, predicate):
        for frame in self.showing_frames():
            if predicate(frame):
                return frame
        return None

    @staticmethod
    def find(frame, role, name=None):
        for node in descendants(frame):
            try:
                if node.getRoleName() == role and (name is None or node.name == name):
                    return node
            except Exception:
                continue
        return None

    @staticmethod
    def names(frame, role):
        found = []
        for node in descendants(frame):
            try:
                if node.getRoleName() == role and _showing(node):
                    found.append(node.name)
            except Exception:
                continue
        return found

    def exit_code(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


class BrowserStandIn:
    """An xdg-open placed first on PATH that records each address it is handed, one per line."""

    def __init__(self, folder):
        self.folder = folder
        self.record = os.path.join(folder, "opened.txt")
        script = os.path.join(folder, "xdg-open")
        with open(script, "w") as out:
            out.write('#!/bin/sh\nprintf \'%s\\n\' "$1" >> "' + self.record + '"\n')
        os.chmod(script, 0o755)
        open(self.record, "w").close()

    def environment(self):
        return {"PATH": self.folder + os.pathsep + os.environ.get("PATH", "")}

    def opened(self):
        with open(self.record) as recorded:
            return [line.rstrip("\n") for line in recorded]

    def expect(self, addresses, what):
        """Waits until exactly these addresses have been opened since the last call, in order."""
        before = getattr(self, "_seen", 0)
        wanted = before + len(addresses)
        wait_until(what, lambda: len(self.opened()) >= wanted)
        # Exactly these: an extra address that comes late is the first one the next call finds.
        got = self.opened()[before:]
        if got != list(addresses):
            raise CheckFailed(f"{what}: opened {got}, expected {list(addresses)}")
        self._seen = len(self.opened())
        return got


def click(accessible):
    """A real mouse click in the middle of an accessible widget, once it stands still on the screen."""
    def place():
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (extents.x, extents.y, extents.width, extents.height)

    def settled_place():
        first = place()
        return first if first[2] > 0 and first[3] > 0 and place() == first else None

    x, y, width, height = wait_until(f"'{accessible.name}' to take its place on the screen", settled_place)
    x, y = x + width // 2, y + height // 2
    # No --sync: it would wait forever for a move when the pointer is already there.
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    wait_until(f"the pointer at {x},{y}",
               lambda: _x_query("getmouselocation", "--shell") and
               _x_query("getmouselocation", "--shell").split()[:2] == [f"X={x}", f"Y={y}"])
    subprocess.run(["xdotool", "click", "1"], check=True)
    _last_input.update(arguments=("click", "1", "at", f"{x},{y}"), window=_x_query("getactivewindow"),
                       at=time.monotonic())


def window_states(title):
    """The _NET_WM_STATE atoms of each visible window with exactly this title, as sets (read with xprop).
    _NET_WM_STATE_FOCUSED, which some window managers (mutter) set on the window holding the keyboard, is left
    out: it says nothing of how the window is kept."""
    search = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, check=False)
    states = []
    for window in search.stdout.split():
        shown = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True,
                               check=False).stdout
        states.append({atom.strip() for atom in shown.partition("=")[2].split(",")
                       if atom.strip() and atom.strip() != "_NET_WM_STATE_FOCUSED"})
    return states


def activate_window(title, timeout=DEADLINE):
    """Makes the visible window with this title the active one and waits until it holds the keyboard focus.
    The window manager may ignore a request that comes while it is still mapping or moving windows, so the
    request is repeated until it holds; a window that is already active is left as it is."""
    pattern = f"^{re.escape(title)}$"
    deadline = time.monotonic() + timeout
    while True:
        windows = (_x_query("search", "--onlyvisible", "--name", pattern) or "").split()
        settled = settled_keyboard()
        if settled in windows:
            return settled
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s making '{title}' the window with the keyboard "
                              f"({_input_note()})")
        if windows:
            subprocess.run(["xdotool", "windowactivate", windows[0]], capture_output=True)
            # Give the window manager a moment to act on it before asking again.
            ask_again = time.monotonic() + 2
            while time.monotonic() < ask_again and settled_keyboard() != windows[0]:
                time.sleep(0.05)
        else:
            time.sleep(0.1)


def settings_file():
    """The program's settings store inside the private desktop's configuration folder."""
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "NumivexApp", "NumivexApp.ini")


def message_box(program, text, timeout=DEADLINE):
    """Waits for one of the program's message boxes whose text is exactly text (lines broken by LF)."""
    def found():
        for frame in program.showing_frames():
            if text in program.names(frame, "label"):
                return frame
        return None
    return wait_until(f"the message box {text!r}", found, timeout)


def showing_frame_with(program, role, name, timeout=DEADLINE):
    return wait_until(f"a window with the {role} '{name}'",
                      lambda: program.frame_showing(lambda f: RunningProgram.find(f, role, name) is not None),
                      timeout)


def close_by_keyboard(program, role, name):
    """Alt+F4 to the window with the keyboard; returns the window with the given control that closing it
    brings up. The window manager takes Alt+F4 through a key grab of its own, and on a busy machine it can
    lose one (about once in 250 runs) while the window holds the keyboard. If, after a quarter of the
    deadline, nothing has come up and the same window still holds the keyboard, the key is sent once more,
    and the log says so."""
    window = settled_keyboard()
    xdotool("key", "alt+F4")
    try:
        return showing_frame_with(program, role, name, DEADLINE / 4)
    except CheckFailed:
        if settled_keyboard() != window:
            raise
    print(f"Alt+F4 to {_window_description(window)} brought up nothing; sending it once more", file=sys.stderr)
    xdotool("key", "alt+F4")
    return showing_frame_with(program, role, name)


def gone(program, role, name):
    return program.frame_showing(lambda f: RunningProgram.find(f, role, name) is not None) is None


def run_check(check):
    """Runs a check with the program's path and the publisher's base address from the command line."""
    try:
        check(*sys.argv[1:])
    except CheckFailed as failure:
        print(f"end-to-end check failed: {failure}", file=sys.stderr)
        sys.exit(1)
