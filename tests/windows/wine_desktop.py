"""Runs Windows programs under Wine inside the private desktop of tests/e2e/private-desktop.sh: a fresh
64-bit Wine prefix of its own, windows found by title with xdotool, texts read from screenshots with OCR
(Wine exposes no accessibility tree to the Linux desktop)."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from numivex_desktop import BrowserStandIn, CheckFailed, wait_until  # noqa: E402,F401 (offered to the checks)

WINE = "/usr/lib/wine/wine64"  # the 64-bit loader: Debian's Wine here has no 32-bit side
WINESERVER = "/usr/lib/wine/wineserver"


class WinePrefix:
    """A fresh Wine prefix in the private desktop's work folder, with a browser stand-in on PATH."""

    def __init__(self, work, browser):
        self.root = os.path.join(work, "wine")
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        self.env.update(browser.environment())
        self.env.update({
            "HOME": home,
            "WINEPREFIX": self.root,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No offer to fetch Mono or Gecko, no menu entries on the Linux desktop.
            "WINEDLLOVERRIDES": "mscoree,mshtml=d;winemenubuilder.exe=d",
        })
        started = time.monotonic()
        self.run("wineboot", "--init", timeout=180)
        self.wait_idle()
        self.boot_seconds = time.monotonic() - started

    def run(self, *command, timeout=60, check=True, status=False, env=None):
        """Runs a Windows command to its end and returns its standard output (its exit status with
        status=True). env holds variables to set besides the prefix's own."""
        done = subprocess.run([WINE, *command], env=dict(self.env, **(env or {})), capture_output=True, text=True,
                              timeout=timeout, errors="replace")
        if check and done.returncode != 0:
            raise CheckFailed(f"{' '.join(command)} ended with status {done.returncode}: {done.stderr.strip()}")
        return done.returncode if status else done.stdout

    def start(self, *command):
        return subprocess.Popen([WINE, *command], env=self.env, start_new_session=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_idle(self, timeout=120):
        """Waits until every Windows process of the prefix has ended and the registry is on disk."""
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=timeout)

    def stop_all(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=30)
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=30)

    def variable(self, name):
        return self.run("cmd", "/c", "echo", f"%{name}%").strip()

    def unix_path(self, windows_path):
        return self.run("winepath", "-u", windows_path).strip()

    def registry_value(self, key, name):
        """A value of a registry key, or None when the key or the value does not exist."""
        done = subprocess.run([WINE, "reg", "query", key, "/v", name], env=self.env, capture_output=True,
                              text=True, timeout=60, errors="replace")
        if done.returncode != 0:
            return None
        match = re.search(rf"^\s*{re.escape(name)}\s+REG_\w+\s+(.*?)\s*$", done.stdout, re.MULTILINE)
        return match.group(1) if match else None

    def registry_key_exists(self, key):
        done = subprocess.run([WINE, "reg", "query", key], env=self.env, capture_output=True, timeout=60)
        return done.returncode == 0

    def files(self):
        """Every file and folder of the prefix's drive C, relative to it."""
        drive = os.path.join(self.root, "drive_c")
        found = set()
        for folder, dirs, names in os.walk(drive):
            for name in dirs + names:
                found.add(os.path.relpath(os.path.join(folder, name), drive))
        return found

    def registry_text(self):
        text = ""
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            path = os.path.join(self.root, hive)
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    text += f.read()
        return text


def windows(title, visible=True):
    """X window ids whose title is exactly title."""
    arguments = ["xdotool", "search"]
    if visible:
        arguments.append("--onlyvisible")
    arguments += ["--name", f"^{re.escape(title)}$"]
    done = subprocess.run(arguments, capture_output=True, text=True)
    return [int(w) for w in done.stdout.split()]


def xdotool(*arguments):
    subprocess.run(["xdotool", *[str(a) for a in arguments]], check=True)


def _query(*arguments):
    done = subprocess.run(["xdotool", *arguments], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else ""


def take_keyboard(window, timeout=60.0):
    """Makes the window the active one and waits until it holds the X keyboard focus: a key sent while the
    window manager still moves the focus can go to the window that is leaving. The request is repeated, as a
    window manager may ignore one that comes while it is still mapping the window."""
    deadline = time.monotonic() + timeout
    while True:
        if _query("getactivewindow") == str(window) and _query("getwindowfocus") == str(window):
            return
        if time.monotonic() >= deadline:
            raise CheckFailed(f"the window {window} never took the keyboard: active window "
                              f"{_query('getactivewindow') or 'none'}, focus {_query('getwindowfocus') or 'none'}")
        subprocess.run(["xdotool", "windowactivate", str(window)], capture_output=True)
        ask_again = time.monotonic() + 2
        while time.monotonic() < ask_again and _query("getwindowfocus") != str(window):
            time.sleep(0.05)


def press(window, *keys):
    """Gives the window the keyboard and sends it the keys, one after the other, paced as a person types:
    Wine reads X's key events on a thread of its own and can merge keys that come together."""
    take_keyboard(window)
    for key in keys:
        xdotool("key", "--clearmodifiers", "--delay", "150", key)


def type_text(window, text):
    take_keyboard(window)
    xdotool("type", "--delay", "60", text)


class Screen:
    """Screenshots of windows, kept in a folder, and their text through OCR."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def shot(self, window, name):
        path = os.path.join(self.folder, f"{name}.png")
        subprocess.run(["import", "-window", str(window), path], check=True, capture_output=True)
        return path

    def text(self, window, name, region=None):
        """The text OCR reads in the window (or in a region of it, x, y, width, height in pixels), read twice:
        as shown, and with light and dark swapped, so that light text on dark bands is read as well."""
        shot = self.shot(window, name)
        # A margin of the region's own background keeps OCR from taking its edge for a letter.
        crop = (["-crop", "{2}x{3}+{0}+{1}".format(*region), "+repage", "-bordercolor", "white", "-border", "12"]
                if region else [])
        found = []
        for variant, options in (("plain", []), ("negated", ["-negate"])):
            scaled = os.path.join(self.folder, f".{name}-{variant}.png")
            subprocess.run(["convert", shot, *crop, "-colorspace", "Gray", *options, "-resize", "300%", scaled],
                           check=True)
            done = subprocess.run(["tesseract", scaled, "-", "--psm", "11"], capture_output=True, text=True)
            os.remove(scaled)
            found.append(done.stdout)
        return " ".join(" ".join(found).split())


def screen_contains(screen, window, name, *phrases, timeout=60.0, region=None):
    """Waits until OCR reads every phrase in the window, or in a region of it (case and spacing ignored);
    returns the text read."""
    last = {"text": ""}

    def all_read():
        last["text"] = screen.text(window, name, region)
        folded = last["text"].casefold()
        return all(" ".join(p.split()).casefold() in folded for p in phrases)

    try:
        wait_until(f"{phrases} in the window '{name}'", all_read, timeout)
    except CheckFailed:
        raise CheckFailed(f"the window '{name}' does not show {phrases}; OCR read: {last['text']!r}") from None
    return last["text"]

