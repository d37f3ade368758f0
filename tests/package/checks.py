"""Checks of the Debian package made by build-package.sh, with Debian's own tools.

Usage: checks.py CHECK CHECK_FOLDER [ARGUMENT...]; CHECK_FOLDER holds the .deb and its unpacked files."""

import configparser
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

APPLICATION_ID = "com.vellumorsoftwares.Numivex"
PRODUCT_NAME = "Numivex"
COMMAND = "numivex"
INSTALLED_COMMAND = "/usr/games/" + COMMAND
DPKG_STATUS = "/var/lib/dpkg/status"
NO_DISPLAY_STATUS = 3
NO_DISPLAY_MESSAGE = (f"{PRODUCT_NAME} needs a graphical desktop: no X11 or Wayland display was found "
                      "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n")


class CheckFailed(AssertionError):
    pass


def run(*command, env=None, check=True):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        raise CheckFailed(f"{' '.join(command)} ended with {result.returncode}:\n{result.stdout}{result.stderr}")
    return result


def package(folder):
    debs = glob.glob(os.path.join(folder, "numivex_*.deb"))
    if len(debs) != 1:
        raise CheckFailed(f"expected one numivex_*.deb in {folder}, found {debs}")
    return debs[0]


def desktop_entry(folder, prefix="unpacked/usr"):
    path = os.path.join(folder, prefix, "share/applications", APPLICATION_ID + ".desktop")
    parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return path, parser["Desktop Entry"]


def check_desktop_entry(folder, build_folder):
    """desktop-file-validate says nothing, the entry ties the program to its window and icon, and it names
    the command by its full path, the package's or that of another install prefix."""
    path, entry = desktop_entry(folder)
    report = run("desktop-file-validate", path, check=False)
    if report.returncode != 0 or report.stdout.strip() or report.stderr.strip():
        raise CheckFailed(f"desktop-file-validate:\n{report.stdout}{report.stderr}")
    categories = entry["Categories"].rstrip(";").split(";")
    if categories[0] != "Game" or "Amusement" not in categories:
        raise CheckFailed(f"Categories={entry['Categories']}: expected the main category Game and Amusement")
    for key in ("Keywords", "Comment", "GenericName"):
        if not entry.get(key):
            raise CheckFailed(f"the desktop entry has no {key}")
    expected = {"Exec": INSTALLED_COMMAND, "TryExec": INSTALLED_COMMAND, "Icon": APPLICATION_ID,
                "StartupWMClass": PRODUCT_NAME}
    for key, value in expected.items():
        if entry.get(key) != value:
            raise CheckFailed(f"{key}={entry.get(key)}, expected {value}")
    if not os.path.islink(os.path.join(folder, "unpacked", INSTALLED_COMMAND.lstrip("/"))):
        raise CheckFailed(f"the package holds no {INSTALLED_COMMAND}")

    with tempfile.TemporaryDirectory() as prefix:
        run("cmake", "--install", build_folder, "--prefix", prefix)
        _, installed = desktop_entry(prefix, "")
        command = os.path.join(prefix, "games", COMMAND)
        for key in ("Exec", "TryExec"):
            if installed.get(key) != command:
                raise CheckFailed(f"installed under {prefix}, the entry has {key}={installed.get(key)}")


def check_metainfo(folder, version, release_date):
    """appstreamcli finds no error and no warning, and the data names this release and this program."""
    path = os.path.join(folder, "unpacked/usr/share/metainfo", APPLICATION_ID + ".metainfo.xml")
    report = run("appstreamcli", "validate", "--pedantic", "--no-net", path, check=False)
    print(report.stdout + report.stderr)
    problems = [line for line in report.stdout.splitlines() if re.match(r"^[EW]: ", line)]
    if report.returncode != 0 or problems:
        raise CheckFailed("appstreamcli validate found errors or warnings:\n" + "\n".join(problems))
    root = ElementTree.parse(path).getroot()
    if root.findtext("id") != APPLICATION_ID:
        raise CheckFailed(f"the component id is {root.findtext('id')}")
    if root.findtext("launchable") != APPLICATION_ID + ".desktop":
        raise CheckFailed(f"the launchable is {root.findtext('launchable')}")
    if root.findtext("provides/binary") != COMMAND:
        raise CheckFailed(f"the provided binary is {root.findtext('provides/binary')}")
    release = root.find("releases/release")
    if release is None or release.get("version") != version or release.get("date") != release_date:
        raise CheckFailed(f"the release is {None if release is None else release.attrib}, "
                          f"expected version {version} of {release_date}")
    if root.find("content_rating[@type='oars-1.1']") is None:
        raise CheckFailed("no OARS 1.1 content rating")


def listed_files(deb):
    """dpkg-deb -c without folders, as path or 'path -> target'."""
    entries = []
    for line in run("dpkg-deb", "-c", deb).stdout.splitlines():
        fields = line.split(None, 5)
        mode, owner, name = fields[0], fields[1], fields[5]
        if owner != "root/root":
            raise CheckFailed(f"{name} belongs to {owner}")
        if not mode.startswith("d"):
            entries.append(name)
    return sorted(entries)


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise CheckFailed(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def check_contents(folder, expected_list, version):
    """The package holds exactly the listed files, its control data is complete, its program is stripped
    and hardened, and each icon has the size its folder names."""
    deb = package(folder)
    with open(expected_list) as listing:
        expected = sorted(line.strip() for line in listing if line.strip() and not line.startswith("#"))
    got = listed_files(deb)
    if got != expected:
        missing = sorted(set(expected) - set(got))
        extra = sorted(set(got) - set(expected))
        raise CheckFailed(f"the package's files differ: missing {missing}, not expected {extra}")

    control = {}
    for line in run("dpkg-deb", "-f", deb).stdout.splitlines():
        if not line.startswith(" ") and ":" in line:
            key, value = line.split(":", 1)
            control[key] = value.strip()
    wanted = {"Package": "numivex", "Section": "games", "Priority": "optional"}
    for key, value in wanted.items():
        if control.get(key) != value:
            raise CheckFailed(f"control field {key} is {control.get(key)!r}, expected {value!r}")
    if not control.get("Version", "").startswith(version + "-"):
        raise CheckFailed(f"package version {control.get('Version')} is not {version} with a Debian revision")
    for needed in ("libqt6widgets6", "libqt6core6", "libc6", "qt6-qpa-plugins"):
        if not re.search(r"(^|, )" + re.escape(needed) + r"( |,|$)", control.get("Depends", "")):
            raise CheckFailed(f"Depends lacks {needed}: {control.get('Depends')}")

    program = os.path.join(folder, "unpacked/usr/games/NumivexApp")
    sections = run("readelf", "-SW", program).stdout
    if ".symtab" in sections or ".debug_info" in sections:
        raise CheckFailed("the program in the package is not stripped")
    if "Type:                              DYN" not in run("readelf", "-hW", program).stdout:
        raise CheckFailed("the program is not a position-independent executable")
    dynamic = run("readelf", "-dW", program).stdout
    if "BIND_NOW" not in dynamic:
        raise CheckFailed("the program is not linked with -z now")
    if "GNU_RELRO" not in run("readelf", "-lW", program).stdout:
        raise CheckFailed("the program has no RELRO segment")
    if "__stack_chk_fail" not in run("readelf", "--dyn-syms", "-W", program).stdout:
        raise CheckFailed("the program is built without the stack protector")

    for icon in glob.glob(os.path.join(folder, "unpacked/usr/share/icons/hicolor/*x*/apps/*.png")):
        size = os.path.basename(os.path.dirname(os.path.dirname(icon)))
        width, height = png_size(icon)
        if f"{width}x{height}" != size:
            raise CheckFailed(f"{icon} is {width}x{height}")


def check_lintian(folder):
    """lintian, with info and pedantic tags shown, reports no error, no warning and no info tag."""
    deb = package(folder)
    report = run("lintian", "--info", "--pedantic", "--display-experimental", "--fail-on", "error,warning,info",
                 deb, check=False)
    tags = [line for line in report.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
    print("lintian: " + ("\n".join(tags) if tags else "no tags"))
    if report.returncode != 0:
        raise CheckFailed(f"lintian failed ({report.returncode}):\n{report.stdout}{report.stderr}")


def status_without_numivex(path):
    """The machine's package database as it would be without numivex, whether or not the user installed it."""
    with open(DPKG_STATUS, encoding="utf-8", errors="surrogateescape") as status:
        stanzas = status.read().split("\n\n")
    kept = [stanza for stanza in stanzas if not re.search(r"^Package: numivex$", stanza, re.M)]
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as status:
        status.write("\n\n".join(kept))


def check_install(folder, version):
    """apt resolves the package's dependencies on this machine, judged as if numivex were not installed;
    dpkg installs it into a staging root with a database of its own, the installed command answers --version
    and, without a display, says that it needs one, and removal leaves nothing behind."""
    deb = os.path.abspath(package(folder))
    with tempfile.TemporaryDirectory() as admin:
        status = os.path.join(admin, "status")
        status_without_numivex(status)
        simulated = run("apt-get", "install", "--simulate", "--no-install-recommends",
                        "-o", f"Dir::State::status={status}", deb)
    if not re.search(r"^Inst numivex ", simulated.stdout, re.M):
        raise CheckFailed(f"apt-get would not install numivex:\n{simulated.stdout}")

    root = os.path.join(folder, "staging")
    shutil.rmtree(root, ignore_errors=True)
    for sub in ("info", "updates", "triggers"):
        os.makedirs(os.path.join(root, "var/lib/dpkg", sub))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    # The staging database holds no Qt: apt-get checked the dependencies above.
    dpkg = ["dpkg", f"--root={root}", "--force-depends"]
    if os.geteuid() != 0:
        dpkg = ["fakeroot"] + dpkg
    run(*dpkg, "--install", deb)
    status = run(*dpkg, "--status", "numivex").stdout
    if "Status: install ok installed" not in status:
        raise CheckFailed(f"numivex is not installed in the staging root:\n{status}")

    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    with tempfile.TemporaryDirectory() as home:
        environment.update(XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home)
        answer = run(os.path.join(root, "usr/games", COMMAND), "--version", env=environment)
        started = run(os.path.join(root, "usr/games", COMMAND), env=environment, check=False)
    if answer.stdout != f"{PRODUCT_NAME} {version}\n":
        raise CheckFailed(f"the installed {COMMAND} --version answered {answer.stdout!r}")
    if (started.returncode, started.stdout, started.stderr) != (NO_DISPLAY_STATUS, "", NO_DISPLAY_MESSAGE):
        raise CheckFailed(f"the installed {COMMAND} without a display ended with {started.returncode}, "
                          f"saying {started.stdout!r} and {started.stderr!r}")

    run(*dpkg, "--purge", "numivex")
    left = [os.path.join(path, name) for path, folders, files in os.walk(os.path.join(root, "usr"))
            for name in files + [f for f in folders if os.path.islink(os.path.join(path, f))]]
    if left:
        raise CheckFailed(f"removal left {left}")
    print(f"installed, answered {answer.stdout.strip()!r} and, without a display, {started.stderr.strip()!r}; "
          "removed")


CHECKS = {
    "desktop-entry": check_desktop_entry,
    "metainfo": check_metainfo,
    "contents": check_contents,
    "lintian": check_lintian,
    "install": check_install,
}

if __name__ == "__main__":
    try:
        CHECKS[sys.argv[1]](*sys.argv[2:])
    except CheckFailed as failure:
        print(f"package check failed: {failure}", file=sys.stderr)
        sys.exit(1)
