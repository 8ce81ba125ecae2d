#!/usr/bin/env bash
# A build by an unprivileged user into a sticky folder, as /tmp is, where a file of another user
# stands among a program's files: the rename over that file is refused, the step puts back the
# files of that program it had renamed already, and the message says of each file that it is
# unchanged or was not created. That file may be written by anyone (mode 666), so that the kernel
# would let the user link it: the step leaves no second name of it, which the user could not
# remove again. A file the user cannot read fails the build whatever its size;
# a folder the user cannot write to is named. As root the builds run as uid 65534 (setpriv), and
# the other user is uid 65533; without root there is no other user, and only the last two are
# checked, as the user the suite runs as. The test says which.
#   unprivileged_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
shared=$work/shared
mkdir "$shared"
build=$work/user/build
mkdir -p "$build"
"$BRENWICK" >"$work/brenwick.out"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  echo "unprivileged test: the builds run as uid 65534, in a sticky folder with a file of uid 65533"
  as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/user" "$@"; }
  chown -R 65534:65534 "$work/user"
  chmod 1777 "$shared"
  sticky=yes
else
  echo "unprivileged test: not root, so no other user: the builds run as $(id -un), in a folder of its own"
  as_user() { "$@"; }
  sticky=no
fi
step as_user "$CMAKE" -S "$KORRIN_SOURCE_DIR/tests/package/consumer" -B "$build" -G Ninja \
  "-DCMAKE_PREFIX_PATH=$prefix" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION" "-DSCALER_DIR=$shared"

# user_build_fails <what> <text>...: the build as the user fails with each text in its log.
user_build_fails() {
  local what=$1
  shift
  if as_user "$CMAKE" --build "$build" >"$work/build.log" 2>&1; then
    fail "$what: the build succeeded"
  else
    log_has "$what" "$@"
  fi
}

if [ "$sticky" = yes ]; then
  echo "stale own" >"$shared/opaque_scalers.c"
  echo "stale theirs" >"$shared/opaque_scalers.h"
  chown 65534:65534 "$shared/opaque_scalers.c"
  chown 65533:65533 "$shared/opaque_scalers.h"
  chmod 666 "$shared/opaque_scalers.h"
  user_build_fails "another user's file in a sticky folder" \
    "over $shared/opaque_scalers.h failed (Operation not permitted)." "$shared/opaque_scalers.c is unchanged." \
    "$shared/opaque_scalers.s was not created." "$shared/opaque_scalers.h is unchanged."
  [ "$(cat "$shared/opaque_scalers.c")" = "stale own" ] || fail "the own file was not put back"
  [ "$(cat "$shared/opaque_scalers.h")" = "stale theirs" ] || fail "the other user's file changed"
  [ ! -e "$shared/opaque_scalers.s" ] || fail "the assembler source was left, renamed in and not taken back"
  no_temporaries "$shared" "a refused rename"
  [ "$(stat -c %h "$shared/opaque_scalers.h")" = 1 ] ||
    fail "the other user's file has $(stat -c %h "$shared/opaque_scalers.h") names"
  rm -f "$shared/opaque_scalers.h"
fi

# An output the user cannot read: of another size, and of the size it should have.
for content in "short" "$(cat "$work/brenwick.out" | tr 'a-z' 'A-Z')"; do
  printf '%s\n' "$content" | head -c "$(wc -c <"$work/brenwick.out")" >"$shared/opaque_scalers.c"
  [ "$sticky" = no ] || chown 65534:65534 "$shared/opaque_scalers.c"
  chmod 000 "$shared/opaque_scalers.c"
  user_build_fails "an unreadable output of $(wc -c <"$shared/opaque_scalers.c") bytes" \
    "$shared/opaque_scalers.c cannot be read (Permission denied)." "$shared/opaque_scalers.c is unchanged."
  chmod 644 "$shared/opaque_scalers.c"
done
step as_user "$CMAKE" --build "$build"
make_reference "$shared" "$work/reference"

# A folder the user cannot write to.
echo "/* edited */" >>"$shared/opaque_scalers.h"
if [ "$sticky" = yes ]; then chmod 1755 "$shared"; else chmod a-w "$shared"; fi
user_build_fails "a folder that is not writable" \
  "The folder $shared is not writable: creating a file in it failed (Permission denied)." \
  "$shared/opaque_scalers.h is unchanged."
chmod u+w "$shared"
[ "$sticky" = no ] || chmod 1777 "$shared"
step as_user "$CMAKE" --build "$build"
same_files "$work/reference" "$shared" "the folder writable again"

finish "unprivileged ($sticky sticky folder)"
