#!/usr/bin/env bash
# Runs korrin-scaler-pack as a user would: each source it writes, the same bytes on every run,
# into a file with --output as on standard output, rewritten only when it differs; usage errors
# with exit status 2, a failed write reported with exit status 1.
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
"$program" --sizes --layout fast | grep -qx '#define KORRIN_UNPACKED_BYTES [0-9]*' ||
  fail "--sizes gives no KORRIN_UNPACKED_BYTES"

# --output: the same bytes as standard output, the file left alone when it holds them already
# (a changed one rewritten), the lock file made.
"$program" --kind opaque --layout fast >"$work/expected"
"$program" --kind opaque --layout fast --output "$work/sub/table.s" --lock "$work/tree.lock" \
  >"$work/said" || fail "--output failed"
cmp -s "$work/expected" "$work/sub/table.s" || fail "--output wrote other bytes than standard output"
[ "$(cat "$work/said")" = "Updated $work/sub/table.s" ] || fail "--output said '$(cat "$work/said")'"
[ -f "$work/tree.lock" ] || fail "--lock made no lock file"
touch -d '2001-01-01' "$work/sub/table.s"
"$program" --kind opaque --layout fast --output "$work/sub/table.s" >"$work/said" || fail "rerun failed"
[ -s "$work/said" ] && fail "a current file was rewritten: $(cat "$work/said")"
[ "$(stat -c %Y "$work/sub/table.s")" = "$(date -d '2001-01-01' +%s)" ] || fail "a current file was touched"
echo changed >>"$work/sub/table.s"
"$program" --kind opaque --layout fast --output "$work/sub/table.s" >/dev/null || fail "rewrite failed"
cmp -s "$work/expected" "$work/sub/table.s" || fail "a changed file was not rewritten"

for arguments in "" "--kind" "--kind solid" "--layout slow --unpacker" "--unpacker --kind opaque" \
                 "--unpacker --section .bss" "--unpacker extra" "--unpacker --sizes" \
                 "--unpacker --lock $work/l" "--unpacker --output a --output b"; do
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
