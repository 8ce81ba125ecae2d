#!/usr/bin/env bash
# Runs one generator program as a user would: its output does not change with arguments, a
# normal run prints nothing on stderr and exits 0, and a failed write is reported and exits 1.
#   program_test.sh <program> <command name>
set -u
program=$1
name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/script_checks.sh"

"$program" >"$work/plain" 2>"$work/plain.err"; status=$?
[ "$status" -eq 0 ] || fail "normal run exited $status"
[ -s "$work/plain.err" ] && fail "normal run wrote to stderr: $(cat "$work/plain.err")"
[ -s "$work/plain" ] || fail "normal run wrote nothing"

"$program" --help -x 'an argument' 1 2 3 >"$work/args" 2>&1; status=$?
[ "$status" -eq 0 ] || fail "run with arguments exited $status"
cmp -s "$work/plain" "$work/args" || fail "arguments changed the output"

"$program" >/dev/full 2>"$work/full.err"; status=$?
[ "$status" -eq 1 ] || fail "write to /dev/full exited $status, not 1"
expected="$name: write error: No space left on device"
[ "$(cat "$work/full.err")" = "$expected" ] || fail "stderr was '$(cat "$work/full.err")', not '$expected'"
[ "$(wc -l <"$work/full.err")" -eq 1 ] || fail "stderr was not one line"

finish "$name program"
