#!/usr/bin/env python3
"""Rewrites a zip so that every entry name outside ASCII is stored as its
GBK bytes, without the UTF-8 name flag, and with its UTF-8 form in an
Info-ZIP Unicode Path extra field (0x7075) in both headers.

Windows 7's own zip folder ignores the UTF-8 flag and reads names in the
system's code page, so only GBK bytes show right on a Chinese Windows 7;
newer systems and common unpackers read the Unicode Path field. Contents,
compression and times stay; other extra fields are left out.

  zip_entry_names.py ARCHIVE.zip
"""
import os
import struct
import sys
import zipfile
import zlib


def dos_time(date_time):
    year, month, day, hour, minute, second = date_time
    return (hour << 11) | (minute << 5) | (second // 2), ((year - 1980) << 9) | (month << 5) | day


def stored_name(name):
    """The name's bytes for the header, and the extra field that goes with them."""
    if name.isascii():
        return name.encode("ascii"), b""
    legacy = name.encode("gbk")
    unicode_path = struct.pack("<BI", 1, zlib.crc32(legacy)) + name.encode("utf-8")
    return legacy, struct.pack("<HH", 0x7075, len(unicode_path)) + unicode_path


def compressed(data, method):
    if method == zipfile.ZIP_STORED:
        return data
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def rewrite(path):
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    out = bytearray()
    central = bytearray()
    for info, data in entries:
        method = zipfile.ZIP_STORED if info.compress_type == zipfile.ZIP_STORED else zipfile.ZIP_DEFLATED
        body = compressed(data, method)
        name, extra = stored_name(info.filename)
        time, date = dos_time(info.date_time)
        crc = zlib.crc32(data)
        fields = struct.pack("<HHHHHIIIHH", 20, 0, method, time, date, crc, len(body), len(data), len(name), len(extra))
        offset = len(out)
        out += b"PK\x03\x04" + fields + name + extra + body
        made_by = (info.create_system << 8) | 20
        central += (b"PK\x01\x02" + struct.pack("<H", made_by) + fields +
                    struct.pack("<HHHII", 0, 0, 0, info.external_attr, offset) + name + extra)
    end = struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries), len(central), len(out), 0)
    out += central + b"PK\x05\x06" + end
    temporary = path + ".names"
    with open(temporary, "wb") as target:
        target.write(out)
    os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rewrite(sys.argv[1])
