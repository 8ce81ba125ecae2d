#!/usr/bin/env bash
# Runs korrin-scaler-pack as a user would: each source it writes, the same bytes on every run,
# usage errors with exit status 2, a failed write reported with exit status 1.
#   pack_program_test.sh <program>
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../../support/script_checks.sh"

for layout in standard fast; do
  for what in "--kind opaque" "--kind transparent" "--unpacker"; do
    # shellcheck disable=SC2086
    "$program" $what --layout "$layout" >"$work/out" 2>"$work/err"; status=$?
    [ "$status" -eq 0 ] || fail "$what --layout $layout exited $status: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "$what --layout $layout wrote to stderr: $(cat "$work/err")"
    # shellcheck disable=SC2086
    "$program" $what --layout "$layout" | cmp -s - "$work/out" || fail "$what --layout $layout differs from run to run"
    grep -qx '\.text' "$work/out" || fail "$what --layout $layout is not in .text"
  done
done
"$program" --kind transparent | grep -qx 'KorrinPackedTransparentScalers:' || fail "no table label"
"$program" --unpacker --section .data | grep -qx '\.data' || fail "--section .data is not in .data"
"$program" --unpacker | grep -qx 'KorrinUnpackScalers:' || fail "no unpacker label"

for arguments in "" "--kind" "--kind solid" "--layout slow --unpacker" "--unpacker --kind opaque" \
                 "--unpacker --section .bss" "--unpacker extra"; do
  # shellcheck disable=SC2086
  "$program" $arguments >"$work/out" 2>"$work/err"; status=$?
  [ "$status" -eq 2 ] || fail "'$arguments' exited $status, not 2"
  grep -q '^usage: korrin-scaler-pack' "$work/err" || fail "'$arguments' gave no usage"
  [ -s "$work/out" ] && fail "'$arguments' wrote to stdout"
done

"$program" --kind opaque >/dev/full 2>"$work/full.err"; status=$?
[ "$status" -eq 1 ] || fail "write to /dev/full exited $status, not 1"
expected="korrin-scaler-pack: write error: No space left on device"
[ "$(cat "$work/full.err")" = "$expected" ] || fail "stderr was '$(cat "$work/full.err")', not '$expected'"

finish "korrin-scaler-pack program"
