"""Installs Numivex under Wine from its installer, drives the installed program by keyboard, and uninstalls
it again: silently for all users (the default), then for the current user; then, given an older build, the
installer beside other copies in the same prefix (installer_cases.py). Usage (inside
tests/e2e/private-desktop.sh): installed_program.py INSTALLER BASE_ADDRESS SHOTS_FOLDER [OLDER_INSTALLER
SIGNING_FOLDER]"""

import datetime
import os
import struct
import sys
import time

from installer_cases import InstallerCases
from resources import installer_faults
from wine_desktop import (BrowserStandIn, CheckFailed, Screen, WinePrefix, press, screen_contains,
                          type_text, wait_until, windows)

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Numivex"
CAPTION = "Numivex v1.10"
# The inside of the main screen's number box in its window at 96 dpi, within the focus ring: x, y, w, h.
NUMBER_BOX_INSIDE = (158, 212, 175, 23)
READING_48 = "Of a dressing room, private place, health, remote news"


WINDOWS_GUI = 2  # IMAGE_SUBSYSTEM_WINDOWS_GUI


def windows_subsystem(executable):
    """The subsystem field of a PE executable's optional header."""
    with open(executable, "rb") as f:
        image = f.read(4096)
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[header:header + 4] != b"PE\0\0":
        raise CheckFailed(f"{executable} is not a Windows executable")
    return struct.unpack_from("<H", image, header + 24 + 68)[0]


class Checks:
    def __init__(self, installer, base_address, shots):
        self.installer = installer
        self.base_address = base_address
        self.site = base_address.removeprefix("http://").split("/")[0].split(":")[0]
        self.passed = []
        work = os.environ["NUMIVEX_DESKTOP_WORK"]
        os.makedirs(os.path.join(work, "browser"))
        self.browser = BrowserStandIn(os.path.join(work, "browser"))
        self.wine = WinePrefix(work, self.browser)
        self.screen = Screen(shots)
        print(f"wine: fresh prefix in {self.wine.boot_seconds:.0f} s")

    def passes(self, what):
        self.passed.append(what)
        print(f"passed: {what}", flush=True)

    # -- installing -----------------------------------------------------------------------------------------

    def install(self, hive, *mode):
        before = self.wine.files()
        started = time.monotonic()
        self.wine.run(self.installer, "/S", *mode, timeout=180)
        self.wine.wait_idle()
        folder = self.wine.registry_value(rf"{hive}\{UNINSTALL_KEY}", "InstallLocation")
        if not folder:
            raise CheckFailed(f"no Uninstall entry with the install folder in {hive}")
        for name, expected in (("DisplayName", "Numivex 1.10"), ("DisplayVersion", "1.10")):
            value = self.wine.registry_value(rf"{hive}\{UNINSTALL_KEY}", name)
            if value != expected:
                raise CheckFailed(f"Uninstall entry {name} is {value!r}, expected {expected!r}")
        quiet = self.wine.registry_value(rf"{hive}\{UNINSTALL_KEY}", "QuietUninstallString")
        if not quiet or not quiet.endswith(" /S"):
            raise CheckFailed(f"Uninstall entry QuietUninstallString is {quiet!r}")
        unix_folder = self.wine.unix_path(folder)
        for required in ("NumivexApp.exe", "Uninstall Numivex.exe", "Qt6Core.dll", "Qt6Widgets.dll",
                         os.path.join("platforms", "qwindows.dll"), "licence.txt",
                         os.path.join("licences", "qt", "LGPL-3.0-only.txt"),
                         os.path.join("licences", "qt", "SOURCE.txt")):
            if not os.path.exists(os.path.join(unix_folder, required)):
                raise CheckFailed(f"the installed folder {folder} lacks {required}")
        if windows_subsystem(os.path.join(unix_folder, "NumivexApp.exe")) != WINDOWS_GUI:
            raise CheckFailed("NumivexApp.exe is not a GUI program: it would open a console window")
        # The uninstaller is made from the installer's own executable, but it is no setup program.
        faults = installer_faults(os.path.join(unix_folder, "Uninstall Numivex.exe"), "Uninstall Numivex 1.10")
        if faults:
            raise CheckFailed("; ".join(faults))
        shortcut = self.start_menu_entry(hive)
        if not os.path.exists(shortcut):
            raise CheckFailed(f"no Start-menu entry {shortcut}")
        with open(shortcut, "rb") as link:
            if b"NumivexApp.exe" not in link.read().replace(b"\0", b""):
                raise CheckFailed("the Start-menu entry does not lead to NumivexApp.exe")
        print(f"installed into {folder} in {time.monotonic() - started:.0f} s")
        return before, folder, unix_folder

    def start_menu_entry(self, hive):
        programs = "ProgramData" if hive == "HKLM" else "APPDATA"  # all users' or the current user's menu
        return self.wine.unix_path(self.wine.variable(programs) + r"\Microsoft\Windows\Start Menu\Programs\Numivex.lnk")

    def uninstall(self, hive, before, folder, unix_folder):
        command = self.wine.registry_value(rf"{hive}\{UNINSTALL_KEY}", "QuietUninstallString")
        uninstaller = command[: -len(" /S")].strip('"')
        started = time.monotonic()
        self.wine.run(uninstaller, "/S", timeout=120)
        # The uninstaller runs on from a copy of itself in the temporary folder.
        wait_until("the uninstaller to remove the program folder", lambda: not os.path.exists(unix_folder), 60)
        self.wine.wait_idle()
        if self.wine.registry_key_exists(rf"{hive}\{UNINSTALL_KEY}"):
            raise CheckFailed(f"the Uninstall entry in {hive} is still there")
        self.wine.stop_all()  # the registry reaches the disk
        left = sorted(p for p in self.wine.files() - before if "numivex" in p.casefold())
        if left:
            raise CheckFailed(f"the uninstaller left {left}")
        mentions = [line for line in self.wine.registry_text().splitlines() if "numivex" in line.casefold()]
        if mentions:
            raise CheckFailed(f"the registry still mentions Numivex: {mentions[:5]}")
        print(f"uninstalled from {folder} in {time.monotonic() - started:.0f} s")

    # -- the installed program ------------------------------------------------------------------------------

    def main_screen(self, timeout=60):
        return wait_until("the main screen", lambda: windows(CAPTION), timeout)[0]

    def drive_program(self, folder):
        program = self.wine.start(folder + r"\NumivexApp.exe")
        try:
            self.drive_running_program(folder, program)
        finally:
            if program.poll() is None:
                program.kill()
            self.wine.stop_all()

    def drive_running_program(self, folder, program):
        main = self.main_screen()
        # The banner's second line is the first to go when a substitute font runs too wide.
        screen_contains(self.screen, main, "main-screen", "Think of nine numbers", "Enter A Nine digit number",
                        f"Join us at {self.site}")
        self.passes("the installed program starts and shows its main screen")

        local = self.wine.unix_path(self.wine.variable("LOCALAPPDATA"))
        settings = os.path.join(local, "NumivexApp", "NumivexApp.ini")
        today = datetime.date.today().isoformat()
        wait_until("the settings file", lambda: os.path.exists(settings), 15)
        with open(settings, encoding="utf-8", errors="replace") as f:
            content = f.read()
        if "[Settings]" not in content or f"Duration={today}" not in content:
            raise CheckFailed(f"{settings} holds {content!r}, not today's date {today}")
        profile = self.wine.unix_path(self.wine.variable("USERPROFILE"))
        strays = [n for n in os.listdir(profile) if "numivex" in n.casefold()]
        if strays:
            raise CheckFailed(f"the program left {strays} in the profile folder itself")
        self.passes(f"the settings file in the local application-data folder holds today's date ({today})")

        second = self.wine.start(folder + r"\NumivexApp.exe")
        box = wait_until("the second copy's message", lambda: windows("Numivex"), 60)[0]
        screen_contains(self.screen, box, "second-copy", "Application is already running")
        press(box, "Return")
        code = second.wait(timeout=30)
        if code != 0:
            raise CheckFailed(f"the refused second copy ended with status {code}")
        if program.poll() is not None or windows(CAPTION) != [main]:
            raise CheckFailed("the first copy did not keep running with its main screen")
        self.passes("a second copy is refused with 'Application is already running'; the first runs on")

        type_text(main, "123456789")
        # Inside the number box only: OCR runs the digits into the focus ring drawn around it.
        screen_contains(self.screen, main, "main-screen-number", "123456789", region=NUMBER_BOX_INSIDE)
        press(main, "Return")
        result = wait_until("the result screen", lambda: [w for w in windows(CAPTION) if w != main], 30)[0]
        if windows(CAPTION) != [result]:
            raise CheckFailed("the main screen is still showing beside the result screen")
        screen_contains(self.screen, result, "result-screen", "48", READING_48)
        self.passes("nine digits and Enter show reading 48 with its text")

        press(result, "alt+b")
        wait_until("the main screen again", lambda: windows(CAPTION) == [main], 30)
        screen_contains(self.screen, main, "main-screen-after-back", "123456789", region=NUMBER_BOX_INSIDE)
        self.passes("Back shows the main screen with the number kept")

        press(main, "alt+h", "v")
        self.browser.expect([f"{self.base_address}/numivex-free/ssd.php?page=home-page"],
                            "Help > Visit Us Online")
        self.passes("Help > Visit Us Online hands the home page's address to the browser")

        press(main, "alt+h", "a")
        about = wait_until("the about screen", lambda: [w for w in windows(CAPTION) if w != main], 30)[0]
        screen_contains(self.screen, about, "about-screen", "Numivex tells you what is going on in your mind")
        press(about, "Return")
        wait_until("the about screen to close", lambda: windows(CAPTION) == [main], 30)
        self.passes("Help > About Software shows the about screen; Enter closes it")

        press(main, "alt+e")
        exit_screen = wait_until("the exit screen", lambda: windows(CAPTION), 30)[0]
        screen_contains(self.screen, exit_screen, "exit-screen", "Refer A Friend")
        press(exit_screen, "alt+x")
        try:
            code = program.wait(timeout=30)
        except Exception:
            raise CheckFailed("Exit on the exit screen did not end the program") from None
        if code != 0:
            raise CheckFailed(f"the program ended with status {code}")
        self.passes("Exit shows the exit screen; its Exit ends the program with status 0")

    def refused_while_running(self, folder):
        """Neither the installer nor the uninstaller touches the files of a running copy."""
        program = self.wine.start(folder + r"\NumivexApp.exe")
        try:
            self.main_screen()
            # _?= keeps the uninstaller in place, so that its status is its own; NSIS reads it only
            # unquoted, so the folder must hold no space.
            for what, command in (("installer", [self.installer, "/S", "/CurrentUser"]),
                                  ("uninstaller", [folder + r"\Uninstall Numivex.exe", "/S", f"_?={folder}"])):
                status = self.wine.run(*command, timeout=120, check=False, status=True)
                if status != 2:
                    raise CheckFailed(f"the {what} ended with status {status} while the program runs, not 2")
            if not os.path.exists(os.path.join(self.wine.unix_path(folder), "NumivexApp.exe")) or \
                    not self.wine.registry_key_exists(rf"HKCU\{UNINSTALL_KEY}"):
                raise CheckFailed("the uninstaller removed the program while it was running")
            self.passes("installer and uninstaller refuse to run while the program runs (status 2)")
        finally:
            if program.poll() is None:
                program.kill()
            self.wine.stop_all()

    def run(self):
        for hive, mode in (("HKLM", ()), ("HKCU", ("/CurrentUser",))):
            who = "all users" if hive == "HKLM" else "the current user"
            before, folder, unix_folder = self.install(hive, *mode)
            self.passes(f"silent install for {who}: program folder, Start-menu entry, Uninstall entry; the "
                        "uninstaller starts as the invoker and describes itself as 'Uninstall Numivex 1.10'")
            if hive == "HKLM":
                self.drive_program(folder)
            else:
                self.refused_while_running(folder)
            self.uninstall(hive, before, folder, unix_folder)
            self.passes(f"silent uninstall for {who} leaves nothing of the program behind")


def main():
    installer, base_address, shots = sys.argv[1:4]
    older = sys.argv[4:6]
    started = time.monotonic()
    checks = None
    failed = 0
    try:
        checks = Checks(installer, base_address, shots)
        checks.run()
        if older:
            InstallerCases(checks, installer, *older).run()
    except CheckFailed as failure:
        print(f"Wine check failed: {failure}", file=sys.stderr)
        failed = 1
    print(f"Wine checks took {time.monotonic() - started:.0f} s")
    print(f"Wine: {len(checks.passed) if checks else 0} passed, {failed} failed")
    sys.exit(failed)


if __name__ == "__main__":
    main()
