# Sourced by test.sh: apt-get that waits, for a bounded time, while another process holds the
# package system's lock.

# apt_get_waiting <command>...: runs the command (apt-get, or sudo apt-get) and, as long as it
# fails because another process holds apt's or dpkg's lock, runs it again every
# KORRIN_APT_RETRY_SECONDS (5) until KORRIN_APT_LOCK_WAIT seconds (600) have passed; then it
# gives up with a message. Any other failure ends it at once, with the command's status. (apt's
# own DPkg::Lock::Timeout covers the dpkg lock only, not the one of apt-get update.)
apt_get_waiting() {
  local limit=${KORRIN_APT_LOCK_WAIT:-600} pause=${KORRIN_APT_RETRY_SECONDS:-5}
  local start=$SECONDS errors status
  errors=$(mktemp)
  while :; do
    # (Written this way, a failure does not end a caller that runs under set -e.)
    "$@" 2>"$errors" && status=0 || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$errors"; then
      rm -f "$errors"
      return "$status"
    fi
    if ((SECONDS - start >= limit)); then
      rm -f "$errors"
      echo "test.sh: apt's lock is still held by another process after $limit s; giving up" >&2
      echo "test.sh: wait for it to finish, or set KORRIN_APT_LOCK_WAIT to wait longer" >&2
      return "$status"
    fi
    echo "test.sh: another process holds apt's lock; trying again in $pause s" >&2
    sleep "$pause"
  done
}
