#!/usr/bin/env bash
# Checks a program's output against its pinned SHA-256. The matrix compares other builds with
# this build; this pins this build, so a change that alters the bytes of every build at once
# is caught too.
#   golden_test.sh <program> <command name> <file of pinned hashes>
set -u
program=$1
name=$2
hashes=$3

expected=$(awk -v name="$name" '$1 !~ /^#/ && $2 == name { print $1 }' "$hashes")
if [ -z "$expected" ]; then
  echo "FAIL: no pinned hash for $name in $hashes"
  exit 1
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$program" >"$output"; status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: $name exited $status"
  exit 1
fi
actual=$(sha256sum <"$output" | cut -d' ' -f1)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: $name output has SHA-256 $actual, pinned $expected ($(wc -c <"$output") bytes)"
  exit 1
fi
echo "$name: output matches the pinned SHA-256 $expected ($(wc -c <"$output") bytes)"
