#!/usr/bin/env bash
# Writes that the file system refuses: on a full file system the step that writes the program's
# output, a large derived source or a small one (which fits in what a write buffer would keep)
# fails the build naming the file and the reason, removes its temporary file and leaves the
# file as it was, or absent; in a folder that cannot be written to it says so. Once there is room
# again, the next build restores every file.
#   filesystem_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
#
# The files go to a small tmpfs, mounted in a mount namespace of this test's own (as root, or as
# a user mapped to root in a user namespace), filled up and remounted read-only as needed. Where
# no namespace can be made the test runs each step's command under a file-size limit of zero
# (ulimit -f 0) instead; a folder is then made unwritable with chmod, which binds no root. The
# test says which it uses, and fails where neither works.
set -u
work=$1
if [ -z "${KORRIN_FILESYSTEM_TEST_MODE:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then namespace=(unshare --mount); else namespace=(unshare --user --map-root-user --mount); fi
  if "${namespace[@]}" true 2>/dev/null; then
    KORRIN_FILESYSTEM_TEST_MODE=tmpfs exec "${namespace[@]}" "$0" "$@"
  fi
  KORRIN_FILESYSTEM_TEST_MODE=ulimit exec "$0" "$@"
fi
mode=$KORRIN_FILESYSTEM_TEST_MODE
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$work"
disk=$work/disk
mkdir "$disk"
if [ "$mode" = tmpfs ]; then
  echo "filesystem test: the files are on a 1 MiB tmpfs of a mount namespace of its own"
  step mount -t tmpfs -o size=1m korrin_test "$disk"
else
  echo "filesystem test: no mount namespace can be made here; each step runs under ulimit -f 0"
fi
scalers=$disk/scalers
build=$work/build
configure "$build" "$prefix" "-DSCALER_DIR=$scalers"
build "$build"
make_reference "$scalers" "$work/reference"

# refused_build <what>: the build (tmpfs) or each step's command (ulimit) with the file system
# refusing writes, which must fail; the output is in $work/build.log.
refused_build() {
  if [ "$mode" = tmpfs ]; then
    # Every free block taken: the steps' writes find none.
    dd if=/dev/zero of="$disk/filler" bs=4096 >/dev/null 2>&1
    # Every step runs (-k 0), so that each says what it left.
    build_fails "$build" "$1" -k 0
    local status=$?
    rm -f "$disk/filler"
    return $status
  fi
  local failed=0 command
  : >"$work/build.log"
  while IFS= read -r command; do
    # The limit and an ignored SIGXFSZ for the step alone; its output goes through a pipe, which
    # no file-size limit binds.
    (trap '' XFSZ; ulimit -f 0; eval "$command") 2>&1 | cat >>"$work/build.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
  done < <("$CMAKE" --build "$build" -- -t commands | grep -F korrin-scaler-step)
  [ "$failed" -eq 1 ] || fail "$1: every step succeeded"
  [ "$failed" -eq 1 ]
}

# full_disk_round <file>|<how it is made stale>|<reason expected in the message>...: the files
# made stale, a build on a full file system that must leave them so, and one with room again.
full_disk_round() {
  local case file action reason
  for case in "$@"; do
    IFS='|' read -r file action reason <<<"$case"
    $action "$scalers/$file"
    cp -p "$scalers/$file" "$work/stale.$file"
  done
  if refused_build "a full file system"; then
    for case in "$@"; do
      IFS='|' read -r file action reason <<<"$case"
      log_has "$file on a full file system" "$reason" "$scalers/$file is unchanged."
    done
  fi
  for case in "$@"; do
    IFS='|' read -r file action reason <<<"$case"
    cmp -s "$work/stale.$file" "$scalers/$file" || fail "$file on a full file system: the file changed"
  done
  no_temporaries "$disk" "a full file system"
  build "$build"
  same_files "$work/reference" "$scalers" "once there is room again"
}

# Three kinds of write, in two rounds since a step stops at its first failed write. On a full
# tmpfs every write is refused, however small; under the limit, with SIGXFSZ ignored, the write
# fails with EFBIG.
full="(No space left on device)."
[ "$mode" = tmpfs ] || full="(File too large)."
full_disk_round "transparent_scalers.s|sed -i 1d|Writing $scalers/transparent_scalers.s failed $full" \
                "opaque_scalers.h|sed -i 1d|Writing $scalers/opaque_scalers.h failed $full"
full_disk_round "opaque_scalers.c|truncate -s 100000|Writing $scalers/opaque_scalers.c failed $full"

# Nothing there yet: nothing is created.
rm "$scalers"/*
if refused_build "a first build on a full file system"; then
  log_has "a first build on a full file system" "${scaler_files[@]/%/ was not created.}"
fi
[ -z "$(ls -A "$scalers")" ] || fail "a first build on a full file system left $(ls -A "$scalers")"
build "$build"
same_files "$work/reference" "$scalers" "the first build once there is room"

# A folder that cannot be written to.
echo "/* edited */" >>"$scalers/opaque_scalers.h"
cp -p "$scalers/opaque_scalers.h" "$work/stale.h"
if [ "$mode" = tmpfs ]; then
  step mount -o remount,bind,ro "$disk"
  reason="Read-only file system"
elif [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$scalers"
  reason="Permission denied"
else
  fail "root without a mount namespace cannot make a folder unwritable"
  finish "filesystem ($mode)"
fi
if build_fails "$build" "a read-only folder"; then
  log_has "a read-only folder" "The folder $scalers is not writable: creating a file in it failed ($reason)." \
    "$scalers/opaque_scalers.h is unchanged."
fi
cmp -s "$work/stale.h" "$scalers/opaque_scalers.h" || fail "a read-only folder: opaque_scalers.h changed"
if [ "$mode" = tmpfs ]; then step mount -o remount,bind,rw "$disk"; else chmod u+w "$scalers"; fi
build "$build"
same_files "$work/reference" "$scalers" "the folder writable again"

finish "filesystem ($mode)"
