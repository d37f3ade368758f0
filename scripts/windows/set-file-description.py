"""Sets the FileDescription of a 64-bit NSIS executable's version resource, in place: the installer and its
uninstaller share one executable header, so the uninstaller would describe itself as the setup program.
numivex.nsi runs it on the uninstaller (!uninstfinalize) before it is signed and packed.
The new version resource is written at the end of the resource section, which is the header's last section
(grown by whole file-alignment units when needed, moving the appended NSIS data with it); the data entry,
the section and image sizes, NSIS's own CRC of its data and the PE checksum follow.
Usage: set-file-description.py EXECUTABLE TEXT"""

import struct
import sys
import zlib

RT_VERSION = 16
NSIS_SIGNATURE = struct.pack("<I4s4s4s", 0xDEADBEEF, b"Null", b"soft", b"Inst")
NSIS_NO_CRC = 4


class Fault(Exception):
    pass


def align(value, unit):
    return (value + unit - 1) // unit * unit


# -- version resource blocks: (key, type, value bytes, children) ------------------------------------------------

def parse_block(data, offset):
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    position = align(key_end + 2, 4)
    size = value_length * 2 if kind == 1 else value_length
    value = data[position:position + size]
    position = align(position + size, 4)
    children = []
    while position < end:
        child, position = parse_block(data, position)
        children.append(child)
        position = align(position, 4)
    return [key, kind, value, children], end


def serialise_block(block):
    key, kind, value, children = block
    head = bytearray(6) + (key + "\0").encode("utf-16-le")
    head += bytes(align(len(head), 4) - len(head))
    head += value
    for child in children:
        head += bytes(align(len(head), 4) - len(head))
        head += serialise_block(child)
    value_length = len(value) // 2 if kind == 1 else len(value)
    struct.pack_into("<HHH", head, 0, len(head), value_length, kind)
    return bytes(head)


def with_description(resource, text):
    root, _ = parse_block(resource, 0)
    found = 0
    for table in (c for c in root[3] if c[0] == "StringFileInfo"):
        for language in table[3]:
            for string in language[3]:
                if string[0] == "FileDescription":
                    string[2] = (text + "\0").encode("utf-16-le")
                    found += 1
    if not found:
        raise Fault("the version resource has no FileDescription")
    return serialise_block(root)


# -- the PE image ------------------------------------------------------------------------------------------------

def pe_checksum(image, field):
    """The PE checksum: 16-bit one's-complement-style sum of the file (the field itself as zero) plus its size."""
    data = bytes(image[:field]) + b"\0\0\0\0" + bytes(image[field + 4:])
    if len(data) % 2:
        data += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + (total >> 16) & 0xFFFF) + len(image)


def version_entry(image, rsrc_offset, rsrc_rva):
    """The file offset of the version resource's data entry (RVA, size), first name, first language."""
    def entries(directory):
        named, numbered = struct.unpack_from("<HH", image, directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", image, directory + 16 + 8 * i)
            yield ident, target

    def subdirectory(target):
        if not target & 0x80000000:
            raise Fault("the resource tree is not three levels deep")
        return rsrc_offset + (target & 0x7FFFFFFF)

    for ident, target in entries(rsrc_offset):
        if ident == RT_VERSION:
            for _, name_target in entries(subdirectory(target)):
                for _, language_target in entries(subdirectory(name_target)):
                    if language_target & 0x80000000:
                        raise Fault("the version resource's language entry is a directory")
                    return rsrc_offset + language_target
    raise Fault("no version resource")


def set_description(image, text):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise Fault("not a PE executable")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        raise Fault("not a 64-bit (PE32+) executable")
    section_alignment, file_alignment = struct.unpack_from("<II", image, optional + 32)
    resource_directory = optional + 112 + 8 * 2
    rsrc_rva, _ = struct.unpack_from("<II", image, resource_directory)
    table = optional + optional_size
    headers = [struct.unpack_from("<8sIIII", image, table + 40 * i) for i in range(sections)]
    last = max(range(sections), key=lambda i: headers[i][2])
    _, virtual_size, rva, raw_size, raw_offset = headers[last]
    if rva != rsrc_rva or last != max(range(sections), key=lambda i: headers[i][4]):
        raise Fault("the resources are not the last section")
    header_end = raw_offset + raw_size

    nsis = header_end
    if image[nsis + 4:nsis + 20] != NSIS_SIGNATURE:
        raise Fault("no NSIS data right after the executable header")
    flags, = struct.unpack_from("<I", image, nsis)
    following, = struct.unpack_from("<I", image, nsis + 24)
    crc_at = nsis + following - 4
    if not flags & NSIS_NO_CRC and struct.unpack_from("<I", image, crc_at)[0] != zlib.crc32(image[512:crc_at]):
        raise Fault("the NSIS CRC does not match before the change: unknown layout")

    entry = version_entry(image, raw_offset, rva)
    old_rva, old_size = struct.unpack_from("<II", image, entry)
    old_data = bytes(image[raw_offset + old_rva - rva:raw_offset + old_rva - rva + old_size])
    new_data = with_description(old_data, text)

    place = align(virtual_size, 8)
    new_virtual_size = place + len(new_data)
    growth = max(0, align(new_virtual_size, file_alignment) - raw_size)
    if growth % 512:
        raise Fault("NSIS finds its data at 512-byte steps: the file alignment does not keep them")
    image[header_end:header_end] = bytes(growth)
    image[raw_offset + place:raw_offset + new_virtual_size] = new_data
    struct.pack_into("<II", image, entry, rva + place, len(new_data))
    struct.pack_into("<I", image, table + 40 * last + 8, new_virtual_size)
    struct.pack_into("<I", image, table + 40 * last + 16, raw_size + growth)
    struct.pack_into("<I", image, optional + 56, align(rva + new_virtual_size, section_alignment))
    struct.pack_into("<I", image, resource_directory + 4, new_virtual_size)

    crc_at += growth
    if not flags & NSIS_NO_CRC:
        struct.pack_into("<I", image, crc_at, zlib.crc32(image[512:crc_at]))
    if struct.unpack_from("<I", image, optional + 64)[0]:
        struct.pack_into("<I", image, optional + 64, pe_checksum(image, optional + 64))


def main():
    path, text = sys.argv[1:3]
    with open(path, "rb") as f:
        image = bytearray(f.read())
    try:
        set_description(image, text)
    except Fault as fault:
        print(f"set-file-description.py: {path}: {fault}", file=sys.stderr)
        sys.exit(1)
    with open(path, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()
