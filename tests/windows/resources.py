"""Checks the Windows resources of NumivexApp.exe that Windows reads before the program runs: the
application manifest (Windows 10 and 11, per-monitor DPI awareness v2, the common controls of version 6) and
the icon's sizes (16 to 256, the 256 one stored as PNG); and, given the installer, that it asks for no
elevation before it runs (asInvoker) and describes itself as the setup program. installed_program.py checks
the installed uninstaller the same way (installer_faults). Usage: resources.py NumivexApp.exe [INSTALLER]"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
PNG = b"\x89PNG\r\n\x1a\n"


def resources(executable, kind, folder):
    """The raw resources of one type, by name (wrestool names the files EXECUTABLE_TYPE_NAME)."""
    target = os.path.join(folder, str(kind))
    os.makedirs(target)
    subprocess.run(["wrestool", "--extract", "--raw", f"--type={kind}", f"--output={target}", executable],
                   check=True)
    found = {}
    prefix = f"{os.path.basename(executable)}_{kind}_"
    for file in os.listdir(target):
        with open(os.path.join(target, file), "rb") as f:
            found[file.removeprefix(prefix)] = f.read()
    return found


def manifest_faults(data):
    faults = []
    root = ElementTree.fromstring(data)
    ids = [e.get("Id") for e in root.iter() if e.tag.endswith("}supportedOS")]
    if WINDOWS_10_AND_11 not in ids:
        faults.append(f"supportedOS lacks Windows 10/11: {ids}")
    awareness = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
    aware = [e.text for e in root.iter() if e.tag.endswith("}dpiAware")]
    if awareness != ["PerMonitorV2"] or aware != ["true/pm"]:
        faults.append(f"DPI awareness is {awareness} / {aware}, not PerMonitorV2 / true/pm")
    dependencies = [e.get("name") for e in root.iter()
                    if e.tag.endswith("}assemblyIdentity") and e.get("version") == "6.0.0.0"]
    if dependencies != ["Microsoft.Windows.Common-Controls"]:
        faults.append(f"no dependency on the common controls 6: {dependencies}")
    return faults


def version_string(data, key):
    """A value of the version resource's string table, or None. The strings are UTF-16, each key (after its
    block's three length and type words) followed by its value, with NUL padding between them."""
    parts = [p for p in data.decode("utf-16-le", errors="replace").split("\0") if p]
    keys = [i for i, part in enumerate(parts[:-1]) if part.endswith(key) and len(part) <= len(key) + 3]
    return parts[keys[0] + 1] if keys else None


def installer_faults(executable, description):
    """An installer or uninstaller: its manifest asks for no elevation, its version resource describes it."""
    faults = []
    name = os.path.basename(executable)
    with tempfile.TemporaryDirectory() as folder:
        manifests = resources(executable, RT_MANIFEST, folder)
        versions = resources(executable, RT_VERSION, folder)
    levels = [e.get("level") for data in manifests.values() for e in ElementTree.fromstring(data).iter()
              if e.tag.endswith("}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        faults.append(f"{name} asks for the execution level {levels}, not ['asInvoker']: an elevation prompt")
    found = [version_string(data, "FileDescription") for data in versions.values()]
    if found != [description]:
        faults.append(f"{name} describes itself as {found}, not [{description!r}]")
    return faults


def icon_faults(groups, icons):
    """The one icon group: its entries' sizes, and the 256 px one stored as PNG."""
    if len(groups) != 1:
        return [f"{len(groups)} icon groups, not one"]
    data = next(iter(groups.values()))
    _, _, count = struct.unpack_from("<HHH", data, 0)
    sizes, faults = [], []
    for i in range(count):
        width, _height, _colours, _, _planes, _bits, _size, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        size = width or 256
        sizes.append(size)
        image = icons.get(str(icon_id), b"")
        if size == 256 and not image.startswith(PNG):
            faults.append("the 256 px icon is not stored as PNG")
    if sorted(sizes) != ICON_SIZES:
        faults.append(f"the icon's sizes are {sorted(sizes)}, not {ICON_SIZES}")
    return faults


def main():
    executable = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        manifests = resources(executable, RT_MANIFEST, folder)
        faults = manifest_faults(manifests["1"]) if "1" in manifests else ["no application manifest (resource 1)"]
        faults += icon_faults(resources(executable, RT_GROUP_ICON, folder), resources(executable, RT_ICON, folder))
    if not faults:
        print("passed: NumivexApp.exe's manifest (Windows 10/11, PerMonitorV2, common controls 6) and icon "
              f"sizes {ICON_SIZES}, 256 as PNG")
    if len(sys.argv) > 2:
        installer = sys.argv[2]
        version = re.search(r"numivex-([0-9.]+)-setup\.exe$", installer).group(1)
        installer_fault = installer_faults(installer, f"Numivex {version} Setup")
        if not installer_fault:
            print(f"passed: {os.path.basename(installer)} starts as the invoker (no elevation prompt) and "
                  f"describes itself as 'Numivex {version} Setup'")
        faults += installer_fault
    for fault in faults:
        print(f"resources: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
