"""The installer beside other copies of Numivex, under Wine: a user without an administrator's rights,
upgrading over a running older copy (whose files the new version no longer ships go), a downgrade, a second
install in the other mode, /D= (short, quoted, relative), an uninstaller beside another copy, and the finish
page's "Run" as the signed-in user; plus the signatures of a signed build. OLDER is an installer of the same
tree built as an older version that ships one more file, signed with a throwaway certificate
(scripts/windows/test.sh makes both).
Usage (inside tests/e2e/private-desktop.sh, after installed_program.py's checks in the same prefix, or alone):
installer_cases.py INSTALLER OLDER_INSTALLER SIGNING_FOLDER SHOTS_FOLDER"""

import hashlib
import os
import re
import subprocess
import time

from wine_desktop import WINE, CheckFailed, press, screen_contains, wait_until, windows

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Numivex"
HIDDEN_KEY = UNINSTALL_KEY + "-hidden"
REFUSED = 2
# What the installer adds to the program folder: its uninstaller and the record of what it installed.
INSTALLER_OWN = {"Uninstall Numivex.exe", "installed-files.txt"}
LIMITED_TOKEN_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "limited_token.c")
MINGW_CC = "x86_64-w64-mingw32-gcc-posix"


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def folder_digests(folder):
    """Every file under folder with its digest, by relative path."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            found[os.path.relpath(path, folder)] = digest(path)
    return found


def folders_under(folder):
    return {os.path.relpath(os.path.join(parent, name), folder)
            for parent, names, _ in os.walk(folder) for name in names}


def asked_for_elevation(trace):
    """Whether Wine's +exec trace shows a ShellExecuteEx with the "runas" verb: a request for elevation."""
    return any("SHELL_execute" in line and 'verb=L"runas"' in line for line in trace.splitlines())


def started_program(traced_command_line):
    """Whether a command line, as Wine's trace escapes it, starts NumivexApp.exe itself."""
    line = traced_command_line.replace('\\"', '"').replace("\\\\", "\\")
    program = line[1:].split('"', 1)[0] if line.startswith('"') else line.split(" ", 1)[0]
    return program.casefold().endswith("\\numivexapp.exe")


class Build:
    """One installer and the program folder it was made from (build folder/NumivexApp)."""

    def __init__(self, installer):
        self.installer = installer
        self.version = re.search(r"numivex-([0-9.]+)-setup\.exe$", installer).group(1)
        self.folder = os.path.join(os.path.dirname(installer), "NumivexApp")
        self.program = digest(os.path.join(self.folder, "NumivexApp.exe"))
        self.caption = f"Numivex v{self.version}"


class InstallerCases:
    def __init__(self, checks, newer, older, signing):
        self.checks = checks
        self.wine = checks.wine
        self.screen = checks.screen
        self.new = Build(newer)
        self.old = Build(older)
        self.signing = signing

    def passes(self, what):
        self.checks.passes(what)

    # -- helpers --------------------------------------------------------------------------------------------

    def setup(self, build, *arguments, env=None, others_run=False):
        """Runs an installer silently to its end (and, unless others_run, waits for whatever it started);
        returns its exit status."""
        status = self.wine.run(build.installer, "/S", *arguments, timeout=180, check=False, status=True, env=env)
        if not others_run:
            self.wine.wait_idle()
        return status

    def entry(self, hive, name="DisplayVersion"):
        return self.wine.registry_value(rf"{hive}\{UNINSTALL_KEY}", name)

    def copy(self, hive):
        """The copy the Uninstall entry of hive names: (Windows folder, Unix folder), or None."""
        folder = self.entry(hive, "InstallLocation")
        return (folder, self.wine.unix_path(folder)) if folder else None

    def program_of(self, unix_folder):
        path = os.path.join(unix_folder, "NumivexApp.exe")
        return digest(path) if os.path.exists(path) else None

    def expect_copy(self, hive, build, what):
        """The copy of hive is build's version, in its entry and in its program file."""
        copy = self.copy(hive)
        if not copy:
            raise CheckFailed(f"{what}: no Uninstall entry in {hive}")
        version = self.entry(hive)
        if version != build.version or self.program_of(copy[1]) != build.program:
            program = {self.new.program: self.new.version, self.old.program: self.old.version}.get(
                self.program_of(copy[1]), "neither build's")
            raise CheckFailed(f"{what}: the entry in {hive} says {version}, NumivexApp.exe is {program}; "
                              f"expected {build.version}")
        return copy

    def start_menu_entry(self, hive):
        programs = "ProgramData" if hive == "HKLM" else "APPDATA"
        return self.wine.unix_path(self.wine.variable(programs) + r"\Microsoft\Windows\Start Menu\Programs\Numivex.lnk")

    def user_programs(self):
        return self.wine.unix_path(self.wine.variable("LOCALAPPDATA") + r"\Programs\Numivex")

    def uninstall(self, unix_folder, windows_folder):
        """Runs the copy's own uninstaller silently, in place, to its end; returns its status."""
        status = self.wine.run(windows_folder + r"\Uninstall Numivex.exe", "/S", f"_?={windows_folder}",
                               timeout=120, check=False, status=True)
        self.wine.wait_idle()
        # Run in place, the uninstaller cannot remove itself and its folder.
        own = os.path.join(unix_folder, "Uninstall Numivex.exe")
        if os.path.exists(own):
            os.remove(own)
        if os.path.isdir(unix_folder) and not os.listdir(unix_folder):
            os.rmdir(unix_folder)
        return status

    def run_limited(self, *command):
        """Runs a Windows command line to its end as a user without an administrator's rights (see
        limited_token.c); returns its exit status and Wine's trace of ShellExecuteEx calls."""
        helper = os.path.join(os.path.dirname(self.wine.root), "limited_token.exe")
        if not os.path.exists(helper):
            subprocess.run([MINGW_CC, "-municode", "-O2", "-o", helper, LIMITED_TOKEN_SOURCE], check=True)
        windows_command = [self.wine.run("winepath", "-w", command[0]).strip(), *command[1:]]
        done = subprocess.run([WINE, helper, "--", *windows_command], env=dict(self.wine.env, WINEDEBUG="+exec"),
                              capture_output=True, text=True, errors="replace", timeout=180)
        self.wine.wait_idle()
        return done.returncode, done.stderr

    def settings(self):
        local = self.wine.unix_path(self.wine.variable("LOCALAPPDATA"))
        return os.path.join(local, "NumivexApp", "NumivexApp.ini")

    # -- the cases ------------------------------------------------------------------------------------------

    def signatures(self):
        """The older build is signed: its program, its installer and (once installed) its uninstaller."""
        self.verify_signature(os.path.join(self.old.folder, "NumivexApp.exe"))
        self.verify_signature(self.old.installer)

    def verify_signature(self, path):
        done = subprocess.run(["osslsigncode", "verify", "-CAfile", os.path.join(self.signing, "ca.pem"),
                               "-TSA-CAfile", os.path.join(self.signing, "tsa-ca.pem"), "-in", path],
                              capture_output=True, text=True)
        if done.returncode != 0 or "Timestamp Server Signature verification: ok" not in done.stdout:
            raise CheckFailed(f"the signature of {path} does not verify: {done.stdout[-600:]} {done.stderr}")

    def without_elevation(self, before):
        """Started without an administrator's rights, as UAC starts a program for any user (administrators
        included) unless asked to elevate it, the installer installs for that user and asks for no elevation;
        for all users it asks for it (runas). Wine starts that copy with the same limited token, so it ends
        refused (status 2) rather than installing for all users without the rights."""
        status, trace = self.run_limited(self.new.installer, "/S", "/AllUsers")
        machine = self.wine.unix_path(self.wine.variable("ProgramFiles") + r"\Numivex")
        if status != REFUSED or not asked_for_elevation(trace) or self.copy("HKLM") or os.path.exists(machine):
            raise CheckFailed(f"/S /AllUsers without an administrator's rights ended with status {status}, "
                              f"asked for elevation: {asked_for_elevation(trace)}, copy for all users: "
                              f"{self.copy('HKLM')}")
        self.passes("without an administrator's rights, /S /AllUsers asks for elevation (runas) and, not "
                    f"given it, ends with status {REFUSED}: nothing installed")

        status, trace = self.run_limited(self.new.installer, "/S")
        copy = self.copy("HKCU")
        if status != 0 or not copy or asked_for_elevation(trace) or self.copy("HKLM"):
            raise CheckFailed(f"/S without an administrator's rights ended with status {status}, copy for the "
                              f"user: {copy}, asked for elevation: {asked_for_elevation(trace)}")
        self.expect_copy("HKCU", self.new, "the install without an administrator's rights")
        self.passes("without an administrator's rights, /S installs for the current user with no elevation "
                    "asked for")
        self.checks.uninstall("HKCU", before, *copy)

    def upgrade_over_running(self):
        """A running copy of any version, found by its mutex or by its files in use, stops the upgrade before
        any file changes; once it is closed, the upgrade replaces every file and keeps the settings."""
        status = self.setup(self.old)
        if status != 0:
            raise CheckFailed(f"the older installer ended with status {status}")
        folder, unix_folder = self.expect_copy("HKLM", self.old, "the older version's install")
        self.verify_signature(os.path.join(unix_folder, "Uninstall Numivex.exe"))
        self.passes(f"the signed {self.old.version} build verifies: program, installer, installed uninstaller")

        program = self.wine.start(folder + r"\NumivexApp.exe")
        try:
            wait_until(f"the {self.old.version} main screen", lambda: windows(self.old.caption), 60)
            wait_until("the settings file", lambda: os.path.exists(self.settings()), 15)
            with open(self.settings(), "rb") as f:
                settings = f.read()
            before = folder_digests(unix_folder)
            # The same user, and an installer elevated as another user: that one cannot see the mutex.
            for who, env in (("the same user", None), ("another user", {"USERNAME": "administrator"})):
                status = self.setup(self.new, env=env, others_run=True)
                if status != REFUSED:
                    raise CheckFailed(f"upgrading over the running {self.old.version} as {who} ended with status "
                                      f"{status}, not {REFUSED}")
                if folder_digests(unix_folder) != before or self.entry("HKLM") != self.old.version:
                    raise CheckFailed(f"upgrading over the running {self.old.version} as {who} changed the "
                                      "installed copy")
            if program.poll() is not None:
                raise CheckFailed("the running copy ended during the refused upgrade")
        finally:
            if program.poll() is None:
                program.kill()
            self.wine.stop_all()
        self.passes(f"{self.new.version} over a running {self.old.version}: status {REFUSED}, not a file changed "
                    "(found by the mutex and, for another user, by the files in use)")

        status = self.setup(self.new)
        if status != 0:
            raise CheckFailed(f"the upgrade to {self.new.version} ended with status {status}")
        self.expect_copy("HKLM", self.new, "the upgrade")
        files = folder_digests(unix_folder)
        stale = [name for name, value in folder_digests(self.new.folder).items() if files.get(name) != value]
        if stale:
            raise CheckFailed(f"after the upgrade these files are not {self.new.version}'s: {stale}")
        retired = set(folder_digests(self.old.folder)) - set(folder_digests(self.new.folder))
        if not retired:
            raise CheckFailed(f"the {self.old.version} build ships no file that {self.new.version} does not")
        left = sorted(set(files) - set(folder_digests(self.new.folder)) - INSTALLER_OWN)
        left += sorted(folders_under(unix_folder) - folders_under(self.new.folder))
        if left:
            raise CheckFailed(f"after the upgrade these of {self.old.version} remain: {left}")
        with open(self.settings(), "rb") as f:
            if f.read() != settings:
                raise CheckFailed("the upgrade changed the settings file")
        program = self.wine.start(folder + r"\NumivexApp.exe")
        try:
            wait_until(f"the {self.new.version} main screen", lambda: windows(self.new.caption), 60)
        finally:
            if program.poll() is None:
                program.kill()
            self.wine.stop_all()
        self.passes(f"once closed, the upgrade to {self.new.version} replaces every file, removes those only "
                    f"{self.old.version} shipped ({sorted(retired)}) and their folders, keeps the settings, and "
                    f"the program shows '{self.new.caption}'")
        return folder, unix_folder

    def downgrade(self, unix_folder):
        """An older version replaces a newer one silently only with /ALLOWDOWNGRADE."""
        status = self.setup(self.old)
        if status != REFUSED:
            raise CheckFailed(f"{self.old.version} over {self.new.version} ended with status {status}, not "
                              f"{REFUSED}")
        self.expect_copy("HKLM", self.new, "the refused downgrade")
        status = self.setup(self.old, "/ALLOWDOWNGRADE")
        if status != 0:
            raise CheckFailed(f"{self.old.version} /ALLOWDOWNGRADE ended with status {status}")
        self.expect_copy("HKLM", self.old, "the downgrade with /ALLOWDOWNGRADE")
        self.passes(f"{self.old.version} over {self.new.version}: silently refused (status {REFUSED}); "
                    "/ALLOWDOWNGRADE installs it")

    def other_mode(self, folder, unix_folder):
        """With a copy for all users, /CurrentUser upgrades that copy instead of adding a second; /D= may not
        move it."""
        status = self.setup(self.new, "/CurrentUser")
        if status != 0:
            raise CheckFailed(f"/CurrentUser beside the copy for all users ended with status {status}")
        self.expect_copy("HKLM", self.new, "/CurrentUser beside the copy for all users")
        second = [what for what, there in (
            ("an Uninstall entry for the current user", self.copy("HKCU")),
            ("a folder in the user's programs", os.path.exists(self.user_programs())),
            ("a Start-menu entry for the current user", os.path.exists(self.start_menu_entry("HKCU")))) if there]
        if second:
            raise CheckFailed(f"/CurrentUser beside the copy for all users made a second copy: {second}")
        self.passes("with a copy for all users, /CurrentUser upgrades that copy in its folder: no second copy")

        status = self.setup(self.new, "/CurrentUser", r"/D=C:\Apps\Numivex")
        moved = self.wine.unix_path(r"C:\Apps\Numivex")
        if status != REFUSED or os.path.exists(moved) or self.entry("HKLM", "InstallLocation") != folder:
            raise CheckFailed(f"/D= naming another folder than the installed copy's ended with status {status}")
        self.passes(f"/D= naming another folder than the installed copy's is refused (status {REFUSED})")

        short = self.wine.run("winepath", "-s", folder).strip()
        if short.casefold() == folder.casefold():
            raise CheckFailed(f"Wine gives {folder} no short name")
        status = self.setup(self.new, f"/D={short}")
        if status != 0 or self.entry("HKLM", "InstallLocation") != folder or self.copy("HKCU"):
            raise CheckFailed(f"/D={short}, the installed folder's short name, ended with status {status}")
        self.expect_copy("HKLM", self.new, f"/D={short}")
        self.passes(f"/D={short}, the installed folder by its short name, upgrades that copy in place")

        # In place (_?=), by its short name, so that the status is the uninstaller's own.
        files = folder_digests(unix_folder)
        status, trace = self.run_limited(folder + r"\Uninstall Numivex.exe", "/S", f"_?={short}")
        if status != REFUSED or not asked_for_elevation(trace) or folder_digests(unix_folder) != files or \
                self.entry("HKLM", "InstallLocation") != folder:
            raise CheckFailed(f"the uninstaller of the copy for all users, run without an administrator's rights, "
                              f"ended with status {status}, asked for elevation: {asked_for_elevation(trace)}")
        self.passes("without an administrator's rights, the uninstaller of the copy for all users asks for "
                    f"elevation (runas) and, not given it, ends with status {REFUSED}: not a file removed")

    def uninstall_beside_other_copy(self, folder, unix_folder):
        """Each uninstaller removes its own copy: both copies exist as older installers left them."""
        self.wine.run("reg", "copy", rf"HKLM\{UNINSTALL_KEY}", rf"HKLM\{HIDDEN_KEY}", "/s", "/f")
        self.wine.run("reg", "delete", rf"HKLM\{UNINSTALL_KEY}", "/f")
        try:
            status = self.setup(self.new, "/CurrentUser")
        finally:
            self.wine.run("reg", "copy", rf"HKLM\{HIDDEN_KEY}", rf"HKLM\{UNINSTALL_KEY}", "/s", "/f")
            self.wine.run("reg", "delete", rf"HKLM\{HIDDEN_KEY}", "/f")
        user_copy = self.copy("HKCU")
        if status != 0 or not user_copy:
            raise CheckFailed(f"the install for the current user ended with status {status}")
        machine_files = folder_digests(unix_folder)

        status = self.uninstall(user_copy[1], user_copy[0])
        if status != 0:
            raise CheckFailed(f"the current user's uninstaller ended with status {status}")
        left = [what for what, there in (
            ("its folder", os.path.exists(user_copy[1])), ("its Uninstall entry", self.copy("HKCU")),
            ("its Start-menu entry", os.path.exists(self.start_menu_entry("HKCU")))) if there]
        if left:
            raise CheckFailed(f"the current user's uninstaller left {left}")
        if folder_digests(unix_folder) != machine_files or self.copy("HKLM") != (folder, unix_folder) or \
                not os.path.exists(self.start_menu_entry("HKLM")):
            raise CheckFailed("the current user's uninstaller touched the copy for all users")
        self.passes("beside a copy for all users, the current user's uninstaller removes its own copy only")

    def given_folder(self, before):
        """/D= chooses the folder of a fresh install, quoted as Windows users write a path with spaces; the
        uninstaller removes the folders the installer created for it, and keeps the one that was there. A
        relative folder is refused."""
        status = self.setup(self.new, "/D=Numivex")
        if status != REFUSED or self.copy("HKLM") or self.copy("HKCU"):
            raise CheckFailed(f"/D=Numivex, a relative folder, ended with status {status}")
        self.passes(f"/D=Numivex, a relative folder, is refused (status {REFUSED}): nothing installed")

        there = self.wine.unix_path(r"C:\My Apps")
        os.makedirs(there)
        wanted = r"C:\My Apps\Tools\Numivex"
        # Wine quotes an argument that holds a space: the installer sees "/D=C:\My Apps\Tools\Numivex".
        status = self.setup(self.new, "/D=" + wanted)
        copy = self.copy("HKLM")
        if status != 0 or not copy or copy[0] != wanted:
            raise CheckFailed(f'"/D={wanted}" ended with status {status}, installed into {copy}')
        self.expect_copy("HKLM", self.new, f'"/D={wanted}"')
        self.passes(f'"/D={wanted}", quoted, installs into that folder')
        self.checks.uninstall("HKLM", before | {"My Apps"}, *copy)
        if os.path.exists(os.path.join(there, "Tools")) or not os.path.isdir(there):
            raise CheckFailed(rf"the uninstaller left C:\My Apps\Tools, which the installer created, or removed "
                              rf"C:\My Apps, which was there: {os.listdir(os.path.dirname(there))}")
        os.rmdir(there)
        self.passes(r"the uninstaller removes C:\My Apps\Tools, which the installer created, and keeps C:\My Apps")

    def run_from_finish_page(self, before):
        """The finish page's Run starts the program through the shell, not as the elevated installer's
        child. Wine runs every process with the same token, so the check reads which process started the
        program from Wine's process trace."""
        trace = os.path.join(self.wine.root, "installer-trace.txt")
        env = dict(self.wine.env, WINEDEBUG="+pid,+process,+loaddll")
        with open(trace, "w") as log:
            installer = subprocess.Popen([WINE, self.new.installer], env=env, stdout=subprocess.DEVNULL,
                                         stderr=log, start_new_session=True)
        title = f"Numivex {self.new.version} Setup"
        try:
            window = wait_until("the installer's window", lambda: windows(title), 60)[0]
            for page, text in (("welcome", "Welcome to"), ("licence", "License Agreement"),
                               ("install-mode", "Choose Users"), ("directory", "Choose Install Location")):
                screen_contains(self.screen, window, f"setup-{page}", text, timeout=30)
                press(window, "Return")
            screen_contains(self.screen, window, "setup-finish", "Completing", "Run", timeout=120)
            press(window, "Return")
            main = wait_until("the main screen started by the finish page", lambda: windows(self.new.caption), 60)
            installer.wait(timeout=30)
        finally:
            if installer.poll() is None:
                installer.kill()
        with open(trace, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        images = {}
        for line in lines:
            loaded = re.match(r"^([0-9a-f]+):[0-9a-f]+:trace:loaddll:.*Loaded L\"([^\"]+\.exe)\"", line,
                              re.IGNORECASE)
            if loaded and loaded.group(1) not in images:
                images[loaded.group(1)] = loaded.group(2).rsplit("\\", 1)[-1].casefold()
        starters = []
        for line in lines:
            created = re.match(r'^([0-9a-f]+):[0-9a-f]+:trace:process:CreateProcessInternalW .*cmdline L"(.*)"$',
                               line, re.IGNORECASE)
            if created and started_program(created.group(2)):
                starters.append(images.get(created.group(1), f"process {created.group(1)}"))
        self.wine.stop_all()
        if not main or starters != ["explorer.exe"]:
            raise CheckFailed(f"the finish page's Run started NumivexApp.exe from {starters}, not through "
                              "explorer.exe")
        self.passes("the finish page's Run starts the program through the shell (explorer.exe), not as the "
                    "installer's child")
        copy = self.copy("HKLM")
        self.checks.uninstall("HKLM", before, *copy)

    def run(self):
        before = self.wine.files()
        self.signatures()
        self.without_elevation(before)
        folder, unix_folder = self.upgrade_over_running()
        self.downgrade(unix_folder)
        self.other_mode(folder, unix_folder)
        self.uninstall_beside_other_copy(folder, unix_folder)
        self.checks.uninstall("HKLM", before, folder, unix_folder)
        self.given_folder(before)
        self.run_from_finish_page(before)
