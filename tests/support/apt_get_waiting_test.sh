#!/usr/bin/env bash
# apt_get_waiting (test.sh's apt-get) against a stand-in apt-get that fails as the real one does
# while another process holds the lock: it tries again until the lock is free, gives up with a
# message once the bound has passed (here a bound of 0 s, so that the case takes no time), and
# stops at once on any other failure.
#   apt_get_waiting_test.sh <work folder>
set -u
. "$(dirname "$0")/script_checks.sh"
. "$(dirname "$0")/apt_get_waiting.sh"
work=$1
rm -rf "$work"
mkdir -p "$work"
# The stand-in: each run counts itself; while <work>/locked holds a number greater than the runs
# so far it fails with apt-get update's words, and with <work>/broken it fails otherwise.
cat >"$work/apt-get" <<STANDIN
#!/bin/sh
echo run >>"$work/runs"
if [ -e "$work/broken" ]; then echo "E: Unable to locate package no-such-package" >&2; exit 100; fi
if [ "\$(wc -l <"$work/runs")" -le "\$(cat "$work/locked")" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
echo "installed"
STANDIN
chmod +x "$work/apt-get"
export KORRIN_APT_RETRY_SECONDS=0.1

# <what>|<runs that find the lock held>|<broken>|<bound>|<status expected>|<runs expected>|<message expected>
cases=(
  'the lock is released|2||60|0|3|another process holds apt'"'"'s lock; trying again'
  'the lock is never released|1000000||0|100|1|apt'"'"'s lock is still held by another process after 0 s'
  'another failure|0|yes|60|100|1|Unable to locate package'
)
for case in "${cases[@]}"; do
  IFS='|' read -r what locked broken bound status runs message <<<"$case"
  rm -f "$work/runs" "$work/broken"
  echo "$locked" >"$work/locked"
  [ -z "$broken" ] || touch "$work/broken"
  KORRIN_APT_LOCK_WAIT=$bound apt_get_waiting "$work/apt-get" install x >"$work/out" 2>&1 && got=0 || got=$?
  [ "$got" = "$status" ] || fail "$what: status $got, not $status: $(cat "$work/out")"
  [ "$(wc -l <"$work/runs")" -eq "$runs" ] || fail "$what: apt-get ran $(wc -l <"$work/runs") times, not $runs"
  grep -qF "$message" "$work/out" || fail "$what: the output lacks '$message': $(cat "$work/out")"
done

finish "apt-get waiting"
