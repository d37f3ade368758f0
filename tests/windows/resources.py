"""Checks the Windows resources of NumivexApp.exe that Windows reads before the program runs: the
application manifest (Windows 10 and 11, per-monitor DPI awareness v2, the common controls of version 6) and
the icon's sizes (16 to 256, the 256 one stored as PNG). Usage: resources.py NumivexApp.exe"""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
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
    for fault in faults:
        print(f"NumivexApp.exe resources: {fault}", file=sys.stderr)
    if not faults:
        print("passed: NumivexApp.exe's manifest (Windows 10/11, PerMonitorV2, common controls 6) and icon "
              f"sizes {ICON_SIZES}, 256 as PNG")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
