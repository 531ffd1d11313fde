#!/usr/bin/env python3
"""Closing the reader while its table of contents loads on a worker.

The real program (built from the program's entry point, its site root on the
test site's exit fixture) is started, a category and a novel are
double-clicked with real mouse input, and the window is closed once the
worker is known to be busy: its table-of-contents request has arrived at the
site and is being held back there, or the list is half filled from a table
of contents of thousands of chapters. Every run must end with exit code 0,
without a signal, within 3 s of the close, and without output from Wine
(a crash prints its backtrace).

The Wine processes are this script's children (scripts/wine-run with
QH_WINE_RUN_DIRECT=1), so that a death by a signal is seen as such; a Windows
driver (reader_window_driver.exe) plays the user inside Wine and keeps a
window of its own open for the whole run.

  exit_while_loading_test.py --reader EXE --driver EXE --site URL --wine-run SCRIPT
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

CLOSE_LIMIT_SECONDS = 3.0
DESKTOP = "qh-exit-test"
DESKTOP_SIZE = (1024, 768)
# Where the pointer waits between double-clicks: inside the desktop, outside
# the reader's window, which opens centred.
PARKED = (DESKTOP_SIZE[0] - 20, DESKTOP_SIZE[1] - 20)
LONG_TOC_CHAPTERS = 3000  # tests/site/fixture_exit.py

# Novel rows of the fixture's one category: how long its table of contents
# is held back after it arrived (ms), or None for the long one, which answers
# at once and is then filled row by row.
NOVEL_HOLDS = [300, 700, 1500, 4000, 60000, None]


class Driver:
    """The Windows driver inside Wine: one command, one answer."""

    def __init__(self, wine_run, exe, env):
        self.process = subprocess.Popen([wine_run, exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env, text=True, encoding="utf-8")

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if not answer:
            raise RuntimeError("the driver ended on: " + command)
        return answer

    def quit(self):
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


def open_in_a_virtual_desktop(wine_run, programs, env):
    """The programs (the reader and the driver) open in a virtual desktop of their own.

    On a display without a window manager, Wine waits about 2 s for the X
    server to confirm that a top-level window is withdrawn as it is
    destroyed; that wait belongs to the bench, not to the program, and would
    be counted in the time from the close to the process's end. Windows of a
    virtual desktop are not X top-level windows. The setting is Wine's own,
    per program, and names only the programs given.
    """
    settings = [[r"HKCU\Software\Wine\AppDefaults\{0}\Explorer".format(os.path.basename(exe)), "/v", "Desktop",
                 "/d", DESKTOP] for exe in programs]
    settings.append([r"HKCU\Software\Wine\Explorer\Desktops", "/v", DESKTOP, "/d", "{0}x{1}".format(*DESKTOP_SIZE)])
    for setting in settings:
        subprocess.run([wine_run, "reg", "add"] + setting + ["/f"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)


class Screen:
    """Real input on the bench's X display, where Wine reads it like a user's."""

    def __init__(self, args, env):
        display = env.get("DISPLAY") or subprocess.run(
            [os.path.join(os.path.dirname(args.wine_run), "bench-display"), env["QH_BENCH_DIR"]],
            capture_output=True, text=True, check=True).stdout.strip()
        self.env = dict(env, DISPLAY=display)
        self.origin = (0, 0)

    def xdotool(self, *words):
        return subprocess.run(["xdotool"] + list(words), capture_output=True, text=True, env=self.env,
                              timeout=30).stdout

    def find_desktop(self):
        """Windows screen positions are positions in the virtual desktop's X window."""
        found = self.xdotool("search", "--name", "^" + DESKTOP + " - Wine desktop$").split()
        if not found:
            return False
        shell = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", found[0]).split())
        self.origin = (int(shell["X"]), int(shell["Y"]))
        return True

    def double_click(self, x, y):
        # From a corner of the desktop that no window of the reader covers: a
        # move to where the pointer already is makes "--sync" wait for
        # seconds, and the pointer must enter the new window as a user's would.
        self.xdotool("mousemove", "--sync", str(self.origin[0] + PARKED[0]), str(self.origin[1] + PARKED[1]))
        self.xdotool("mousemove", "--sync", str(self.origin[0] + x), str(self.origin[1] + y),
                     "click", "--repeat", "2", "--delay", "80", "1")

    def type_alt_f4(self):
        self.xdotool("key", "alt+F4")


def double_click_row(driver, screen, list_name, row):
    answer = driver.ask("row-point {0} {1}".format(list_name, row))
    if not answer.startswith("point "):
        return answer
    x, y = (int(word) for word in answer.split()[1:])
    screen.double_click(x, y)
    return None


def arrivals(site):
    with urllib.request.urlopen(site + "arrivals", timeout=5) as answer:
        text = answer.read().decode("gbk")
    return int(text)


def note_signal_death(env, program, signal_number):
    """Counted where scripts/wine-run counts them, for the test command's summary."""
    with open(os.path.join(env["QH_BENCH_DIR"], "wine-signal-deaths"), "a") as deaths:
        deaths.write("{0} {1}: wine ended by signal {2}\n".format(time.strftime("%Y-%m-%d %H:%M:%S"), program,
                                                                  signal_number))


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return condition()


def one_run(args, env, driver, screen, novel, close_how, out_dir, number):
    """Returns (failure or None, seconds from the close until the process was gone)."""
    err_path = os.path.join(out_dir, "reader-{0}.err".format(number))
    with open(os.path.join(out_dir, "reader-{0}.out".format(number)), "wb") as out, open(err_path, "wb") as err:
        reader = subprocess.Popen([args.wine_run, args.reader], stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                  env=env)
    try:
        for command, expected in [("window 30000", "window found"), ("rows categories 1 30000", "rows 1")]:
            answer = driver.ask(command)
            if answer != expected:
                return "{0}: {1}".format(command, answer), None
        if not screen.find_desktop():
            return "no virtual desktop " + DESKTOP, None
        failure = double_click_row(driver, screen, "categories", 0)
        if failure:
            return "double-click on the category: " + failure, None
        answer = driver.ask("rows novels {0} 30000".format(len(NOVEL_HOLDS)))
        if answer != "rows {0}".format(len(NOVEL_HOLDS)):
            return "novel list after the double-click on the category: " + answer, None
        before = arrivals(args.site)
        failure = double_click_row(driver, screen, "novels", novel)
        if failure:
            return "double-click on the novel: " + failure, None
        # The worker is busy: its request is held at the site, or it fills
        # the chapter list.
        if NOVEL_HOLDS[novel] is not None:
            if not wait_until(lambda: arrivals(args.site) > before, 30):
                return "the table of contents request never arrived ({0})".format(driver.ask("selected novels")), None
        else:
            answer = driver.ask("rows chapters 1 30000")
            if answer in ("rows 0", "rows -1"):
                return "the chapter list was never filled: " + answer, None
        if close_how == "keys":
            rows_at_close = int(driver.ask("rows chapters 0 0").split()[1])
            screen.type_alt_f4()
        else:
            answer = driver.ask("close")
            if not answer.startswith("closed "):
                return "close: " + answer, None
            rows_at_close = int(answer.split()[1])
        closed_at = time.monotonic()
        try:
            status = reader.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return "still running 30 s after the close", None
        seconds = time.monotonic() - closed_at
        failures = []
        if status < 0:
            failures.append("wine ended by signal {0}".format(-status))
            note_signal_death(env, args.reader, -status)
        elif status != 0:
            failures.append("exit status {0}".format(status))
        if seconds > CLOSE_LIMIT_SECONDS:
            failures.append("gone {0:.2f} s after the close".format(seconds))
        with open(err_path, "rb") as err:
            output = err.read()
        if output:
            failures.append("Wine wrote: " + output.decode("utf-8", "replace")[:2000])
        if NOVEL_HOLDS[novel] is None and not 0 < rows_at_close < LONG_TOC_CHAPTERS:
            failures.append("closed with {0} of {1} chapters listed, not half way".format(
                rows_at_close, LONG_TOC_CHAPTERS))
        return ("; ".join(failures) or None), seconds
    finally:
        if reader.poll() is None:
            reader.kill()
            reader.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reader", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--rounds", type=int, default=4, help="passes over the novels (default 4)")
    args = parser.parse_args()

    env = dict(os.environ, QH_WINE_RUN_DIRECT="1")
    started = time.monotonic()
    failures = []
    seconds = []
    runs = 0
    open_in_a_virtual_desktop(args.wine_run, [args.reader, args.driver], env)
    with tempfile.TemporaryDirectory() as out_dir:
        driver = Driver(args.wine_run, args.driver, env)
        screen = Screen(args, env)
        try:
            for round_number in range(args.rounds):
                for novel, hold in enumerate(NOVEL_HOLDS):
                    close_how = "keys" if (round_number + novel) % 2 else "wm"
                    runs += 1
                    failure, took = one_run(args, env, driver, screen, novel, close_how, out_dir, runs)
                    what = "run {0}: novel {1} ({2}), close by {3}".format(
                        runs, novel, "long list" if hold is None else "held {0} ms".format(hold), close_how)
                    if took is not None:
                        seconds.append(took)
                    print("{0}: {1}{2}".format(what, "FAILED " + failure if failure else "ok",
                                              "" if took is None else ", gone {0:.2f} s after the close".format(took)))
                    sys.stdout.flush()
                    if failure:
                        failures.append(what + ": " + failure)
        finally:
            driver.quit()
    if seconds:
        print("exit after the close over {0} runs: min {1:.2f} s, median {2:.2f} s, max {3:.2f} s".format(
            len(seconds), min(seconds), statistics.median(seconds), max(seconds)))
    print("whole test: {0:.1f} s".format(time.monotonic() - started))
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
