"""Starts the packaged program the way the desktop's application list does, through its desktop entry
(gio launch, which also honours TryExec), with a PATH that lacks the games folder, as root's does, and checks
that its window belongs to that entry: WM_CLASS's class is the entry's StartupWMClass, the caption and icon
are the program's, and the settings store keeps the executable's name. The package is not installed: the
entry is read as the unpacked package's root would see it, its full paths moved under that root. Runs inside
tests/e2e/private-desktop.sh. Usage: launch_from_menu.py CHECK_FOLDER"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import APPLICATION_ID, COMMAND, CheckFailed, desktop_entry  # noqa: E402


def xprop(window, name):
    return subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True).stdout.strip()


def wait_for_window(pattern, timeout=60.0):
    """The first visible top-level window whose WM_CLASS matches, case-insensitively as xdotool does."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", pattern],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise CheckFailed(f"no window of class {pattern} appeared")


def entry_under_root(folder, unpacked):
    """A copy of the packaged entry whose absolute program paths lie under the unpacked root; a command
    named without a folder stays as it is, to be looked up on PATH."""
    packaged, entry = desktop_entry(folder)
    with open(packaged, encoding="utf-8") as source:
        text = source.read()
    text = re.sub(r"^((?:Try)?Exec=)/", lambda match: match.group(1) + unpacked + "/", text, flags=re.M)
    applications = os.path.join(os.environ["NUMIVEX_DESKTOP_WORK"], "share/applications")
    os.makedirs(applications, exist_ok=True)
    path = os.path.join(applications, os.path.basename(packaged))
    with open(path, "w", encoding="utf-8") as copy:
        copy.write(text)
    return path, entry


def main(folder):
    unpacked = os.path.abspath(os.path.join(folder, "unpacked"))
    entry_path, entry = entry_under_root(folder, unpacked)
    environment = dict(os.environ)
    # root's PATH on Debian: no games folder
    environment["PATH"] = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
    environment["XDG_DATA_DIRS"] = os.path.join(os.environ["NUMIVEX_DESKTOP_WORK"], "share") + os.pathsep + \
        os.path.join(unpacked, "usr/share") + os.pathsep + "/usr/share"
    # The program inherits gio's streams: hand it none, so that waiting for gio does not wait for it.
    launched = subprocess.run(["gio", "launch", entry_path], env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    if launched.returncode != 0:
        raise CheckFailed(f"gio launch {entry_path} ended with {launched.returncode}")

    window = wait_for_window("^" + re.escape(entry["StartupWMClass"]) + "$")
    pid = int(xprop(window, "_NET_WM_PID").split("=")[1])
    try:
        executable = os.readlink(f"/proc/{pid}/exe")
        if executable != os.path.join(unpacked, "usr/games/NumivexApp"):
            raise CheckFailed(f"the window belongs to {executable}, not the packaged program")
        wm_class = xprop(window, "WM_CLASS")
        expected = f'WM_CLASS(STRING) = "{COMMAND}", "{entry["StartupWMClass"]}"'
        if wm_class != expected:
            raise CheckFailed(f"{wm_class}, expected {expected}")
        caption = xprop(window, "_NET_WM_NAME")
        if caption != '_NET_WM_NAME(UTF8_STRING) = "Numivex v1.10"':
            raise CheckFailed(f"the caption is {caption}")
        if "Icon (" not in xprop(window, "_NET_WM_ICON"):
            raise CheckFailed("the window has no icon")
        store = os.path.join(os.environ["XDG_CONFIG_HOME"], "NumivexApp", "NumivexApp.ini")
        deadline = time.monotonic() + 10
        while not os.path.exists(store):
            if time.monotonic() > deadline:
                raise CheckFailed(f"no settings store at {store}")
            time.sleep(0.1)
        print(f"{APPLICATION_ID}: {wm_class}, {caption}")
    finally:
        os.kill(pid, signal.SIGKILL)


if __name__ == "__main__":
    try:
        main(*sys.argv[1:])
    except CheckFailed as failure:
        print(f"launch check failed: {failure}", file=sys.stderr)
        sys.exit(1)
