#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs
# every test (under Wine, and the native loader tests). Exits non-zero when
# anything fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# The Windows program and its tests under Wine, and the in-memory module
# loader natively under sanitizers with its fuzz run. Both are built first;
# then both test runs go side by side (the fuzz run keeps one core busy for
# its 90 s, the Wine tests mostly wait on each other), the native run's
# report printed after the Windows one. The command fails if either fails.
# Extra arguments go to both ctest runs.
status=0
# Deaths of Wine itself by a signal, one line each (scripts/wine-run): every
# one failed its test, and the summary below counts them for this run.
# Benches inside the bench folder (a DPI's, the exit test's) count in their own.
bench=build/windows-x86/bench
find "$bench" -name wine-signal-deaths -delete 2>/dev/null || true
windows_built=0
native_built=0
cmake --preset windows-x86 && cmake --build --preset windows-x86 && windows_built=1
cmake --preset native-sanitized && cmake --build --preset native-sanitized && native_built=1
[ "$windows_built" = 1 ] || { echo "test: the Windows preset did not build" >&2; status=1; }
[ "$native_built" = 1 ] || { echo "test: the native-sanitized preset did not build" >&2; status=1; }

native_log=build/native-sanitized-ctest.log
native_pid=
if [ "$native_built" = 1 ]; then
    ctest --preset native-sanitized "$@" >"$native_log" 2>&1 &
    native_pid=$!
fi
started=$(date +%s)
if [ "$windows_built" = 1 ] && ! ctest --preset windows-x86 "$@"; then
    echo "test: the Windows preset failed" >&2
    status=1
fi
if [ -n "$native_pid" ]; then
    native_status=0
    wait "$native_pid" || native_status=$?
    cat "$native_log"
    if [ "$native_status" != 0 ]; then
        echo "test: the native-sanitized preset failed" >&2
        status=1
    fi
fi
echo "test: both test runs took $(( $(date +%s) - started )) s"
count=0
deaths=$(find "$bench" -name wine-signal-deaths 2>/dev/null || true)
[ -n "$deaths" ] && count=$(cat $deaths | wc -l)
if [ "$count" -gt 0 ]; then
    after=$(cat $deaths | grep -c "after the program had ended" || true)
    echo "test: wine ended by a signal: $count times, $after of them after the program had ended (see" $deaths")"
else
    echo "test: wine ended by a signal: 0 times"
fi
exit "$status"
