"""Drives the real NumivexApp from outside: starts it, reads its windows through the accessibility tree
and types and clicks through xdotool. Runs inside private-desktop.sh."""

import os
import signal
import subprocess
import time

import pyatspi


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


def _descendants(accessible):
    try:
        children = list(accessible)
    except Exception:
        return
    for child in children:
        if child is None:
            continue
        yield child
        yield from _descendants(child)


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
        for node in _descendants(frame):
            try:
                if node.getRoleName() == role and (name is None or node.name == name):
                    return node
            except Exception:
                continue
        return None

    @staticmethod
    def names(frame, role):
        found = []
        for node in _descendants(frame):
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
