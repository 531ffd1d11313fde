#!/usr/bin/env python3
"""The release zip as a Windows user gets it.

CPack makes the archive from the build (as `--target package` does), the
test checks that it holds exactly the program, its readme and the licence
(the readme's Chinese name in GBK with a Unicode Path field, read back by
Python's zipfile and by unzip), unpacks it with unzip into a fresh folder
outside the build tree and starts the
program from there under the bench. The program reads the site root it was
built with; the local catalogue site is started there for the test (or, when
something already answers there, that is used). The window must open and
list the categories, and the program must end with exit code 0 when its
window is closed.

  release_zip_test.py --build-dir DIR --site-root URL --site-server PY --driver EXE --wine-run SCRIPT
"""
import argparse
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from exit_while_loading_test import Driver, open_in_a_virtual_desktop  # noqa: E402

EXPECTED_FILES = {"QingheReader.exe", "使用说明.txt", "LICENSE"}


def make_zip(build_dir, out_dir):
    subprocess.run(["cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir],
                   cwd=build_dir, check=True, stdout=subprocess.DEVNULL)
    made = [name for name in os.listdir(out_dir) if name.endswith(".zip")]
    if made != ["QingheReader-1.0.0-win32.zip"]:
        raise AssertionError("cpack made {0}".format(made))
    return os.path.join(out_dir, made[0])


def unicode_path(extra):
    """(version, name CRC, UTF-8 name bytes) of the Info-ZIP Unicode Path
    field (0x7075) among the extra fields, or None."""
    at = 0
    while at + 4 <= len(extra):
        kind, size = struct.unpack_from("<HH", extra, at)
        if kind == 0x7075 and size >= 5:
            version, crc = struct.unpack_from("<BI", extra, at + 4)
            return version, crc, extra[at + 9:at + 4 + size]
        at += 4 + size
    return None


def entry_name(info, failures):
    """The name an entry shows on a Chinese Windows 7 and on newer readers.
    Windows 7's zip folder ignores the UTF-8 flag and reads the header's name
    bytes in the system's code page: a Chinese name must be its GBK bytes,
    unflagged, with its UTF-8 form in a Unicode Path field for the others."""
    if info.filename.isascii():
        return info.filename
    if info.flag_bits & 0x800:
        failures.append(info.filename + ": the name is flagged as UTF-8, which Windows 7 shows garbled")
        return info.filename
    stored = info.filename.encode("cp437")  # zipfile's reading of unflagged bytes
    try:
        name = stored.decode("gbk")
    except UnicodeDecodeError:
        failures.append("{0!r}: the name is not GBK".format(stored))
        return info.filename
    field = unicode_path(info.extra)
    if field is None:
        failures.append(name + ": no Unicode Path field (0x7075)")
    elif field != (1, zlib.crc32(stored), name.encode("utf-8")):
        failures.append("{0}: the Unicode Path field is {1!r}".format(name, field))
    return name


def check_contents(archive):
    failures = []
    with zipfile.ZipFile(archive) as z:
        if z.testzip() is not None:
            failures.append("a damaged entry: " + z.testzip())
        infos = {entry_name(info, failures): info for info in z.infolist()}
        names = set(infos)
        if names != EXPECTED_FILES:
            failures.append("the zip holds {0}, not {1}".format(sorted(names), sorted(EXPECTED_FILES)))
        if "使用说明.txt" in names:
            readme = z.read(infos["使用说明.txt"])
            text = readme.decode("utf-8-sig")
            if not readme.startswith(b"\xef\xbb\xbf") or b"\n" in readme.replace(b"\r\n", b""):
                failures.append("使用说明.txt: not UTF-8 with a byte-order mark and CR LF lines for Notepad")
            for needed in ("Windows 7", "MIT", "青禾书坊"):
                if needed not in text:
                    failures.append("使用说明.txt does not say " + needed)
        if "LICENSE" in names and b"MIT License" not in z.read("LICENSE"):
            failures.append("LICENSE is not the MIT licence")
        if "QingheReader.exe" in names and not large_address_aware(z.read("QingheReader.exe")):
            failures.append("QingheReader.exe is not marked large-address aware: a long session would run out "
                            "of its 2 GB of address space where 4 GB could be had")
    return failures


def large_address_aware(image):
    """True when the PE image's file header carries
    IMAGE_FILE_LARGE_ADDRESS_AWARE (0x20)."""
    if image[:2] != b"MZ" or len(image) < 0x40:
        return False
    nt = struct.unpack_from("<I", image, 0x3C)[0]
    if image[nt:nt + 4] != b"PE\0\0":
        return False
    characteristics = struct.unpack_from("<H", image, nt + 4 + 18)[0]
    return bool(characteristics & 0x20)


def unpack_with_unzip(archive, folder):
    """Unpacks with Info-ZIP's unzip, a reader of its own, which must give
    the same names and contents as zipfile read; the failures."""
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    listed = subprocess.run(["unzip", "-Z1", archive], env=environment, capture_output=True, check=True)
    failures = []
    if set(listed.stdout.decode("utf-8").splitlines()) != EXPECTED_FILES:
        failures.append("unzip lists {0!r}".format(listed.stdout))
    subprocess.run(["unzip", "-q", archive, "-d", folder], env=environment, check=True)
    unpacked = set(os.listdir(folder))
    if unpacked != EXPECTED_FILES:
        failures.append("unzip unpacked {0}".format(sorted(unpacked)))
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            name = entry_name(info, [])
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    if f.read() != z.read(info):
                        failures.append(name + ": unzip and zipfile read different contents")
    return failures


def answers(root):
    try:
        with urllib.request.urlopen(root, timeout=5) as answer:
            return answer.status == 200
    except OSError:
        return False


def start_site(args, work):
    """Returns the pid file of the site started, or None when one already answers."""
    address = urllib.parse.urlsplit(args.site_root)
    if address.hostname != "127.0.0.1" or address.path != "/":
        raise AssertionError("the package's site root {0} is not a local site's root".format(args.site_root))
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", address.port))
    except OSError:
        if answers(args.site_root):
            print("a site already answers at {0}: the test uses it".format(args.site_root))
            return None
        raise AssertionError("port {0} is taken by something that does not answer".format(address.port))
    finally:
        probe.close()
    pidfile = os.path.join(work, "site.pid")
    subprocess.run([sys.executable, args.site_server, "--port", str(address.port), "--daemon", pidfile], check=True)
    return pidfile


def run_unpacked(args, program, env):
    # The program and the driver share a virtual desktop of their own, where
    # the driver finds the window.
    open_in_a_virtual_desktop(args.wine_run, [program, args.driver], env)
    failures = []
    driver = Driver(args.wine_run, args.driver, env)
    reader = subprocess.Popen([args.wine_run, program], cwd=os.path.dirname(program), stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    try:
        answer = driver.ask("window 30000")
        if answer != "window found":
            failures.append("the window did not open: " + answer)
        else:
            answer = driver.ask("rows categories 1 30000")
            print("unpacked program lists: " + answer + " categories")
            if answer in ("rows 0", "rows -1"):
                failures.append("no categories listed: " + answer)
            answer = driver.ask("close")
            if not answer.startswith("closed"):
                failures.append("close: " + answer)
        try:
            status = reader.wait(timeout=30)
            if status != 0:
                failures.append("exit status {0}".format(status))
        except subprocess.TimeoutExpired:
            failures.append("still running 30 s after the close")
    finally:
        driver.quit()
        if reader.poll() is None:
            reader.kill()
            reader.wait()
    output = reader.stderr.read()
    if output:
        failures.append("Wine wrote: " + output.decode("utf-8", "replace")[:2000])
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--site-root", required=True)
    parser.add_argument("--site-server", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--wine-run", required=True)
    args = parser.parse_args()

    env = dict(os.environ, QH_WINE_RUN_DIRECT="1")
    work = tempfile.mkdtemp(prefix="qh-release-")  # outside the build tree
    pidfile = None
    try:
        archive = make_zip(args.build_dir, os.path.join(work, "out"))
        failures = check_contents(archive)
        unpacked = os.path.join(work, "青禾小说阅读器")
        failures += unpack_with_unzip(archive, unpacked)
        pidfile = start_site(args, work)
        failures += run_unpacked(args, os.path.join(unpacked, "QingheReader.exe"), env)
    finally:
        if pidfile:
            subprocess.run([sys.executable, args.site_server, "--stop", pidfile], stdout=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
