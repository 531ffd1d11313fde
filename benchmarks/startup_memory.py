#!/usr/bin/env python3
"""Start-up time and memory of the real reader, as figures (never a test).

Start-up: from the moment the process is started (through scripts/wine-run,
as a user's start goes through Wine) until the category list holds its rows,
next to its floor measured in the same run: startup_floor.exe, a bare window
program of our own started the same way, until its one fetch of the same
root page is in. Runs alternate; the medians are compared.

Memory: the reader's private bytes (PagefileUsage) and working set at start,
after a category of 500 novels, after a table of contents of 5,000 chapters
and after 200 chapters appended to the chapter box, next to the size of the
text the box then holds (UTF-16, as the box keeps it), and next to the floor
of the last figure: the platform's rich edit alone (startup_floor.exe with a
box of the chapter box's class) holding the same chapters, appended the same
way. The rows are double-clicked with real mouse input, as in the exit test.

A large category: the time from the double-click on the root's second
category, 20,000 entries of about 1 KB each, until the novel list holds all
its rows, with the skin the program attaches as it starts; next to the time
this script's own fetch of the same page takes.

  startup_memory.py --reader EXE --floor EXE --driver EXE --site ROOT --wine-run SCRIPT [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
from exit_while_loading_test import (DESKTOP, Driver, Screen, double_click_row,  # noqa: E402
                                     open_in_a_virtual_desktop)

STARTUP_TARGET = 1.3  # times the floor
BIG_CATEGORY_ROWS = 20000
BIG_CATEGORY_TARGET = 3.0  # seconds from the double-click
BIG_CATEGORY_RUNS = 2
MEMORY_TARGET = 3.0   # times the text's bytes, over the start-up figure
OVER_FLOOR_TARGET_MB = 16  # the reader's private bytes over the rich edit's alone
CHAPTERS = 200


def start(args, env, program, *words):
    started = time.time()
    process = subprocess.Popen([args.wine_run, program] + list(words), env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process, started


def seconds_until(answer, started):
    if not answer.startswith("at ") or answer == "at none":
        raise RuntimeError("never seen: " + answer)
    return int(answer.split()[1]) / 1000.0 - started


def end(driver, process):
    driver.ask("close")
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# The reader's start-up steps (app/startup_marks.h), each timed from the end
# of the one before; the first from the process's start.
STEPS = [("entered", "Wine starts the process until WinMain"),
         ("runtime-started", "the runtime (OLE, common controls)"),
         ("engine-mapped", "mapping the skin engine"),
         ("skin-attached", "attaching skin 3"),
         ("window-created", "creating the window and its controls"),
         ("root-fetched", "the root fetch"),
         ("categories-listed", "filling the category list")]


def read_marks(path):
    marks = {}
    with open(path) as lines:
        for line in lines:
            step, ms = line.split()
            marks[step] = float(ms) / 1000.0
    os.remove(path)
    return marks


def startup_figures(args, env, driver):
    """Times of the reader and of the floor, and the reader's steps of every run."""
    reader_times, floor_times, steps = [], [], []
    marks_file = os.path.join(env["QH_BENCH_DIR"], "startup-marks.txt")
    reader_env = dict(env, QH_STARTUP_MARKS="Z:" + marks_file.replace("/", "\\"))
    for _ in range(args.runs):
        process, started = start(args, env, args.floor, args.site)
        floor_times.append(seconds_until(driver.ask("titled-at startup_floor_listed 60000"), started))
        process.terminate()
        process.wait()
        process, started = start(args, reader_env, args.reader)
        reader_times.append(seconds_until(driver.ask("listed-at categories 60000"), started))
        end(driver, process)
        marks = read_marks(marks_file)
        times, before = [], started
        for step, _ in STEPS:
            times.append(marks[step] - before)
            before = marks[step]
        steps.append(times)
    return reader_times, floor_times, steps


def memory(driver):
    words = driver.ask("memory").split()
    if words[0] != "memory":
        raise RuntimeError(" ".join(words))
    return int(words[1]), int(words[2])


def settled_memory(driver):
    # Taken once two readings a second apart agree within 1 %: a list's
    # painting and the allocator settle after the rows are in.
    previous = memory(driver)
    for _ in range(10):
        time.sleep(1)
        now = memory(driver)
        if abs(now[0] - previous[0]) <= previous[0] / 100:
            return now
        previous = now
    return previous


def ask_for(driver, command, expected):
    answer = driver.ask(command)
    if answer != expected:
        raise RuntimeError("{0}: {1}".format(command, answer))


def memory_figures(args, env, driver, screen):
    process, _ = start(args, env, args.reader)
    figures = []
    try:
        ask_for(driver, "window 60000", "window found")
        ask_for(driver, "rows categories 2 60000", "rows 2")
        figures.append(("at start", settled_memory(driver), 0))
        if not screen.find_desktop():
            raise RuntimeError("no virtual desktop " + DESKTOP)
        double_click_row(driver, screen, "categories", 0)
        ask_for(driver, "rows novels 500 60000", "rows 500")
        figures.append(("after a category of 500 novels", settled_memory(driver), 0))
        double_click_row(driver, screen, "novels", 0)
        ask_for(driver, "rows chapters 5000 120000", "rows 5000")
        figures.append(("after a table of contents of 5,000 chapters", settled_memory(driver), 0))
        length = 0
        for chapter in range(CHAPTERS):
            ask_for(driver, "show-row chapters {0}".format(chapter), "shown")
            failure = double_click_row(driver, screen, "chapters", chapter)
            if failure:
                raise RuntimeError("chapter {0}: {1}".format(chapter, failure))
            deadline = time.monotonic() + 30
            while True:
                now = int(driver.ask("text-length").split()[1])
                if now > length:
                    length = now
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError("chapter {0} was not appended".format(chapter))
                time.sleep(0.02)
        figures.append(("after {0} chapters appended".format(CHAPTERS), settled_memory(driver), length * 2))
    finally:
        end(driver, process)
    return figures


def fetch_seconds(address):
    started = time.monotonic()
    with urllib.request.urlopen(address, timeout=120) as answer:
        answer.read()
    return time.monotonic() - started


def big_category_figures(args, env, driver, screen):
    """Seconds from the double-click until the 20,000 rows are listed, per run."""
    # The site builds the page on its first request: not the reader's time.
    fetch_seconds(args.site + "sort/2.html")
    times = []
    for _ in range(BIG_CATEGORY_RUNS):
        process, _ = start(args, env, args.reader)
        try:
            ask_for(driver, "window 60000", "window found")
            ask_for(driver, "rows categories 2 60000", "rows 2")
            if not screen.find_desktop():
                raise RuntimeError("no virtual desktop " + DESKTOP)
            failure = double_click_row(driver, screen, "categories", 1)
            if failure:
                raise RuntimeError("the large category: " + failure)
            clicked = time.monotonic()
            ask_for(driver, "rows novels {0} 120000".format(BIG_CATEGORY_ROWS), "rows {0}".format(BIG_CATEGORY_ROWS))
            times.append(time.monotonic() - clicked)
        finally:
            end(driver, process)
    return times, fetch_seconds(args.site + "sort/2.html")


def box_alone(args, env):
    """(private, working set, characters) of the platform's box holding the same chapters."""
    out = os.path.join(env["QH_BENCH_DIR"], "box-alone.txt")
    windows_out = "Z:" + out.replace("/", "\\")
    subprocess.run([args.wine_run, args.floor, args.site, str(CHAPTERS), windows_out], env=env, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    with open(out) as figures:
        private, working, length = (int(word) for word in figures.read().split())
    os.remove(out)
    return private, working, length


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--reader", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--site", required=True, help="the root the reader was built with")
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    env = dict(os.environ, QH_WINE_RUN_DIRECT="1")
    open_in_a_virtual_desktop(args.wine_run, [args.reader, args.floor, args.driver], env)
    driver = Driver(args.wine_run, args.driver, env)
    try:
        reader_times, floor_times, steps = startup_figures(args, env, driver)
        reader, floor = statistics.median(reader_times), statistics.median(floor_times)
        print("start-up until the categories are listed, median of {0} runs: {1:.3f} s (min {2:.3f} s)".format(
            args.runs, reader, min(reader_times)))
        print("  floor (bare window program + one fetch of the same root page): {0:.3f} s (min {1:.3f} s)".format(
            floor, min(floor_times)))
        print("  ratio {0:.2f} (target <= {1})".format(reader / floor, STARTUP_TARGET))
        print("  every run, reader: {0}".format(" ".join("{0:.3f}".format(t) for t in reader_times)))
        print("  every run, floor:  {0}".format(" ".join("{0:.3f}".format(t) for t in floor_times)))
        print("  the reader's steps, median of the runs:")
        for index, (_, what) in enumerate(STEPS):
            print("    {0:<40} {1:7.3f} s".format(what, statistics.median(run[index] for run in steps)))
        screen = Screen(args, env)
        big_times, big_fetch = big_category_figures(args, env, driver, screen)
        print("a category of {0} entries listed, from the double-click, skin attached: {1} s "
              "(target <= {2} s); this script's fetch of its page alone: {3:.2f} s".format(
                  BIG_CATEGORY_ROWS, ", ".join("{0:.2f}".format(t) for t in big_times), BIG_CATEGORY_TARGET,
                  big_fetch))
        figures = memory_figures(args, env, driver, screen)
        alone = box_alone(args, env)
    finally:
        driver.quit()
    print()
    print("memory of the reader             private bytes   working set   text in the box")
    for what, (private, working), text in figures:
        print("  {0:<44} {1:7.1f} MB {2:9.1f} MB {3:>12}".format(
            what, private / 1e6, working / 1e6, "{0:.2f} MB".format(text / 1e6) if text else ""))
    start_private = figures[0][1][0]
    last_private, text = figures[-1][1][0], figures[-1][2]
    bound = MEMORY_TARGET * text + start_private
    print("  after {0} chapters: {1:.1f} MB private, target <= 3 x text + start = {2:.1f} MB".format(
        CHAPTERS, last_private / 1e6, bound / 1e6))
    print("  floor: the platform's rich edit alone holding the same {0} characters: {1:.1f} MB private, "
          "{2:.1f} MB working set".format(alone[2], alone[0] / 1e6, alone[1] / 1e6))
    print("  the reader over that floor: {0:+.1f} MB private (target <= {1} MB)".format(
        (last_private - alone[0]) / 1e6, OVER_FLOOR_TARGET_MB))
    return 0


if __name__ == "__main__":
    sys.exit(main())
