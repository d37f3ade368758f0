"""Drives the real NumivexApp from outside: starts it, reads its windows through the accessibility tree
and types and clicks through xdotool. Runs inside private-desktop.sh."""

import os
import re
import signal
import subprocess
import sys
import time

import pyatspi


# The update reminder's question; the program breaks its line with a lone CR, which the box shows as a break.
UPDATE_QUESTION = "There maybe an update to this software available\nDo you want to check for an update?"


class CheckFailed(AssertionError):
    pass


def wait_until(what, predicate, timeout=15.0):
    """Polls predicate until it returns something true; fails the check after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out waiting for {what}")
        time.sleep(0.1)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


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

    def __init__(self, executable, *, environment=None):
        env = dict(os.environ)
        env.update(environment or {})
        self.process = subprocess.Popen([executable], env=env, start_new_session=True)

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

    def exit_code(self, timeout=10.0):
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
        time.sleep(0.3)  # anything extra would have arrived by now
        got = self.opened()[before:]
        if got != list(addresses):
            raise CheckFailed(f"{what}: opened {got}, expected {list(addresses)}")
        self._seen = len(self.opened())
        return got


def click(accessible):
    """A real mouse click in the middle of an accessible widget."""
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = extents.x + extents.width // 2
    y = extents.y + extents.height // 2
    # No --sync: it would wait forever for a move when the pointer is already there.
    xdotool("mousemove", str(x), str(y), "sleep", "0.1", "click", "1")


def window_states(title):
    """The _NET_WM_STATE atoms of each visible window with exactly this title, as sets (read with xprop)."""
    search = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, check=False)
    states = []
    for window in search.stdout.split():
        shown = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True,
                               check=False).stdout
        states.append({atom.strip() for atom in shown.partition("=")[2].split(",") if atom.strip()})
    return states


def activate_window(title):
    xdotool("search", "--sync", "--onlyvisible", "--name", title, "windowactivate", "--sync")


def settings_file():
    """The program's settings store inside the private desktop's configuration folder."""
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "NumivexApp", "NumivexApp.ini")


def message_box(program, text, timeout=15.0):
    """Waits for one of the program's message boxes whose text is exactly text (lines broken by LF)."""
    def found():
        for frame in program.showing_frames():
            if text in program.names(frame, "label"):
                return frame
        return None
    return wait_until(f"the message box {text!r}", found, timeout)


def showing_frame_with(program, role, name, timeout=15.0):
    return wait_until(f"a window with the {role} '{name}'",
                      lambda: program.frame_showing(lambda f: RunningProgram.find(f, role, name) is not None),
                      timeout)


def gone(program, role, name):
    return program.frame_showing(lambda f: RunningProgram.find(f, role, name) is not None) is None


def run_check(check):
    """Runs a check with the program's path and the publisher's base address from the command line."""
    try:
        check(*sys.argv[1:])
    except CheckFailed as failure:
        print(f"end-to-end check failed: {failure}", file=sys.stderr)
        sys.exit(1)
