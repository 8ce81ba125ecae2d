#!/usr/bin/env bash
# A generator run that fails must fail the consumer's build with a message that says what
# happened (a program that is missing, not executable, failing with its own message, killed by a
# signal, still running at the time limit, writing without end, or writing what is not a
# complete file of its kind: nothing, garbage, a part, the output twice, a NUL byte, CRLF line
# ends, the other program's output; a folder that cannot be made) and what became of each file
# (unchanged, or not created), and must leave the files of the last good run as they were; the next good run
# restores them. A build or step interrupted or killed (SIGKILL too) takes the program and what
# it started with it; a build killed while it writes leaves a temporary file, which the tree's
# next build removes.
#   failed_run_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION, BRENWICK, TALVORN.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"
brenwick=$prefix/bin/brenwick
cp -p "$brenwick" "$work/brenwick.good"
"$BRENWICK" >"$work/brenwick.out"
"$TALVORN" >"$work/talvorn.out"
build=$work/build
scalers=$build/scalers
# A time limit of one second, for the program that hangs.
configure "$build" "$prefix" -DKORRIN_SCALERS_TIMEOUT=1
build "$build"
make_reference "$scalers" "$work/good"

# <what the program does>|<how it is made so>|<message expected>|<its stderr, expected too>
incomplete="/bin/brenwick is not a complete opaque scaler file:"
cases=(
  'is missing|rm "$brenwick"|/bin/brenwick does not exist.|'
  'is not executable|chmod -x "$brenwick"|/bin/brenwick cannot be run: it is not executable (Permission denied).|'
  'exits 1|program "echo __scale002:; echo \"brenwick: write error: No space left on device\" >&2; exit 1"|/bin/brenwick failed with exit status 1. It wrote on standard error: brenwick: write error: No space left on device|'
  'is killed|program "echo __scale002:; kill -KILL \$\$"|/bin/brenwick was killed by a signal|'
  'hangs|program "sleep 20; echo never"|/bin/brenwick did not finish within 1 second and was stopped. The time limit is KORRIN_SCALERS_TIMEOUT, in seconds.|'
  'writes without end|program yes|/bin/brenwick wrote more than 64 MiB, far more than a scaler file, and was stopped.|'
  'writes nothing|program true|$incomplete it is empty.|'
  'writes garbage|program "echo garbage"|$incomplete it has no asm(\" ... \"); statement.|'
  'stops halfway|program "head -n 9000 \"$work/brenwick.out\""|$incomplete its asm statement is not closed.|'
  'stops inside a line|program "head -c 100000 \"$work/brenwick.out\""|$incomplete its last line is incomplete|'
  'writes its output twice|program "cat \"$work/brenwick.out\" \"$work/brenwick.out\""|$incomplete it has more than one asm statement.|'
  'writes a NUL byte|program "head -c 500 \"$work/brenwick.out\"; printf \"\\\\0\"; tail -c +501 \"$work/brenwick.out\""|$incomplete it holds the byte 0x00 at offset 500|'
  'writes CRLF|program "sed \"s/\\$/\\r/\" \"$work/brenwick.out\""|$incomplete it holds the byte 0x0d at offset 79|'
  'writes the other kind|program "cat \"$work/talvorn.out\""|$incomplete it does not define CLIP_HEIGHT before its asm statement.|'
)
# program <shell commands>: brenwick becomes a script of them.
program() { printf '#!/bin/sh\n%s\n' "$1" >"$brenwick" && chmod +x "$brenwick"; }
for case in "${cases[@]}"; do
  IFS='|' read -r name setup message said <<<"$case"
  eval "$setup"
  build_fails "$build" "a generator that $name" || continue
  eval "message=\"$message\""
  log_has "a generator that $name" "$message" ${said:+"$said"} \
    "$scalers/opaque_scalers.c is unchanged." "$scalers/opaque_scalers.s is unchanged." \
    "$scalers/opaque_scalers.h is unchanged."
  same_files "$work/good" "$scalers" "a generator that $name"
  no_temporaries "$scalers" "a generator that $name"
  cp -p "$work/brenwick.good" "$brenwick"
done

# A build interrupted or killed while the program runs takes the program with it, and what the
# program started, although they run in a process group of their own: an ending signal to the
# step or to make's whole process group (Ctrl-C) is passed on by the step, and SIGKILL, which the
# step cannot catch, by the guard it runs the program under. The tree of Makefiles is a fresh
# one, whose files none of these builds gets to write.
program 'echo $$ >"'"$work/program.pid"'"; echo $PPID >"'"$work/guard.pid"'"
sleep 30 & echo $! >"'"$work/child.pid"'"; wait'
generator="Unix Makefiles" configure "$work/fresh" "$prefix"
# running <pid>: the process runs. Until its new parent reaps it, a killed process is a zombie,
# which kill -0 still finds, and on a loaded machine reaping can take a while: so it outlived the
# build only if it still runs (not a zombie) after a generous bound.
running() {
  [ -r "/proc/$1/stat" ] || return 1
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
# <tree>|<signal>|<to whom: the build's process group, or the step alone>
kills=(
  "$work/fresh|INT|group"
  "$work/fresh|KILL|group"
  "$build|TERM|step"
  "$build|KILL|step"
)
for case in "${kills[@]}"; do
  IFS='|' read -r tree signal whom <<<"$case"
  what="SIG$signal to the $whom of a build in ${tree##*/}"
  rm -f "$work/program.pid" "$work/guard.pid" "$work/child.pid"
  # A process group of the build's own, as a shell's job gets.
  setsid "$CMAKE" --build "$tree" >"$work/build.log" 2>&1 &
  build_pid=$!
  for _ in $(seq 500); do [ -s "$work/child.pid" ] && break; sleep 0.02; done
  if [ ! -s "$work/child.pid" ]; then
    fail "$what: the program did not start: $(cat "$work/build.log")"
    kill -KILL -- "-$build_pid"
    wait "$build_pid"
    continue
  fi
  if [ "$whom" = group ]; then
    kill "-$signal" -- "-$build_pid"
  else
    kill "-$signal" "$(sed 's/.*) //' "/proc/$(cat "$work/guard.pid")/stat" | cut -d' ' -f2)"
  fi
  wait "$build_pid" && fail "$what: the build succeeded"
  for process in program child; do
    pid=$(cat "$work/$process.pid")
    for _ in $(seq 250); do running "$pid" || break; sleep 0.02; done
    if running "$pid"; then
      fail "$what: the $process outlived the step that ran it"
      kill -KILL "$pid"
    fi
  done
done
cp -p "$work/brenwick.good" "$brenwick"

# A build killed while it writes (here by the file-size limit) leaves a temporary file behind;
# the next build of the tree removes it, and neither it nor its name stands in the way.
echo "/* edited */" >>"$scalers/opaque_scalers.c"
if (ulimit -f 64 && exec "$CMAKE" --build "$build") >"$work/build.log" 2>&1; then
  fail "a build over the file-size limit succeeded"
fi
[ -n "$(find "$scalers" -name '.*.tmp')" ] || fail "the killed build left no temporary file: $(ls -A "$scalers")"
build "$build"
no_temporaries "$scalers" "the build after a killed one"
same_files "$work/good" "$scalers" "the build after a killed one"

# The same failure over a folder without the files: they were not created, and are not there.
program 'exit 3'
build_fails "$work/fresh" "a failing generator over a fresh folder" &&
  log_has "a failing generator over a fresh folder" "/bin/brenwick failed with exit status 3. It wrote nothing on standard error." \
    "$work/fresh/scalers/opaque_scalers.c was not created." "$work/fresh/scalers/opaque_scalers.h was not created."
[ ! -e "$work/fresh/scalers/opaque_scalers.c" ] || fail "opaque_scalers.c was written by a failing generator"
cp -p "$work/brenwick.good" "$brenwick"

# An output folder that cannot be made, even by root: its parent is a regular file.
touch "$work/not_a_folder"
# (Ninja would make the folder itself before the step runs, and say why it cannot.)
generator="Unix Makefiles" configure "$work/unmade" "$prefix" "-DSCALER_DIR=$work/not_a_folder/scalers"
build_fails "$work/unmade" "a folder under a file" &&
  log_has "a folder under a file" "The folder $work/not_a_folder/scalers cannot be made: $work/not_a_folder is a file." \
    "$work/not_a_folder/scalers/opaque_scalers.c was not created."

# The good program again: the next build restores every file.
build "$work/fresh"
same_files "$work/good" "$work/fresh/scalers" "the good generator after a failed run"

finish "failed runs"
