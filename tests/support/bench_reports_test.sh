#!/usr/bin/env bash
# The bench's own test: scripts/wine-run passes a program's exit code through,
# a program that crashes (on its main thread or another) fails with its
# exception code, a death of Wine by a signal fails and is counted (unless the
# program had noted that its tests had run: then it ends as they did, and is
# counted all the same), and no program ever runs twice.
#
#   bench_reports_test.sh WINE_RUN CRASH_ON_PURPOSE.exe
set -uo pipefail
wine_run=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QH_WINE_SIGNAL_DEATHS=$work/deaths
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# expect STATUSES OUTPUT_PATTERN ARGS...: one run, its status (one of the
# space-separated STATUSES), its stderr.
expect() {
    local expected=$1 pattern=$2
    shift 2
    local log=$work/runs.$RANDOM$RANDOM
    "$wine_run" "$program" "Z:$log" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local runs
    runs=$(cat "$log" 2>/dev/null | wc -l)
    [[ " $expected " == *" $status "* ]] || fail "$*: status $status, expected $expected"
    [ "$runs" -eq 1 ] || fail "$*: ran $runs times"
    if [ -n "$pattern" ] && ! grep -q "$pattern" "$work/err"; then
        fail "$*: no \"$pattern\" on stderr: $(head -c 500 "$work/err")"
    fi
    echo "$*: status $status, ran $runs time(s)"
}

expect 0 "" exit 0
expect 3 "" exit 3
# 0xC0000094 (integer division by zero) ends with 148, which the shell would
# also give for a death by signal 20.
expect 148 "" exit 148
# An access violation: 0xC0000005, as 5, or 1 where Wine ended the crashed
# process with 0 (about one crash in nine), never 0. Several runs, so that
# the second way is met too.
for _ in 1 2 3 4 5 6 7 8; do
    expect "5 1" "Unhandled page fault" crash
    expect "5 1" "Unhandled page fault" crash-worker
done
[ ! -e "$QH_WINE_SIGNAL_DEATHS" ] || fail "a program's own end was counted as a death of Wine"

# killed STATUS COUNTED_PATTERN ARGS...: the program started with ARGS is
# killed from outside once it has started (and noted, when it notes); its
# status must be STATUS, the death reported on stderr and counted once with
# a line that matches COUNTED_PATTERN, the program run once.
killed() {
    local expected=$1 counted=$2
    shift 2
    local token=killed-$RANDOM$RANDOM
    local runs_log=$work/runs.$token
    rm -f "$QH_WINE_SIGNAL_DEATHS"
    "$wine_run" "$program" "Z:$runs_log" "$@" "$token" >"$work/out" 2>"$work/err" &
    local runner=$! pid= candidate first
    for _ in $(seq 1 300); do
        # Wine's own process: the one whose first argument is the program
        # (not the shell or Python that started it).
        pid=
        for candidate in $(pgrep -f "$token"); do
            first=$(tr '\0' '\n' <"/proc/$candidate/cmdline" 2>/dev/null | head -1)
            [ "$first" = "$program" ] && pid=$candidate
        done
        # A program that notes has also written RUNS_LOG.noted by then.
        [ -n "$pid" ] && [ -s "$runs_log" ] && { [ "$1" != note-then-wait ] || [ -e "$runs_log.noted" ]; } && break
        sleep 0.1
    done
    if [ -z "$pid" ]; then
        fail "$*: the waiting program never started"
        kill "$runner" 2>/dev/null
        return
    fi
    kill -KILL "$pid"
    wait "$runner"
    local status=$?
    [ "$status" -eq "$expected" ] || fail "$*: killed: status $status, expected $expected"
    grep -q "wine ended by signal 9" "$work/err" || fail "$*: killed: not reported on stderr"
    local deaths
    deaths=$(grep -c "$counted" "$QH_WINE_SIGNAL_DEATHS" 2>/dev/null)
    [ "$(wc -l <"$QH_WINE_SIGNAL_DEATHS")" -eq 1 ] && [ "$deaths" -eq 1 ] ||
        fail "$*: killed: counted as: $(cat "$QH_WINE_SIGNAL_DEATHS" 2>/dev/null)"
    local runs
    runs=$(wc -l <"$runs_log")
    [ "$runs" -eq 1 ] || fail "$*: killed: ran $runs times"
    echo "$* killed: status $status, counted $deaths time(s), ran $runs time(s)"
}

# Wine killed from outside while the program runs: the run fails.
killed 137 "wine ended by signal 9\$" wait
# Killed after a test program noted that its tests had run: the run ends as
# they did, and the death is still counted, as one after the program's end.
killed 0 "after the program had ended (passed)" note-then-wait passed
killed 1 "after the program had ended (failed)" note-then-wait failed
exit $((failures > 0))
