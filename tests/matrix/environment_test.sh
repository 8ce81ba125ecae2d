#!/usr/bin/env bash
# Runs one program in the environments a build may give it and checks that each run exits 0,
# writes nothing on stderr and writes the same bytes: an empty environment, other locales,
# another time zone, another working directory, many arguments, standard output a file, a pipe
# or /dev/null, and under valgrind.
#   environment_test.sh <program> <command name> <directory of the compiled de_DE.UTF-8>
set -u
program=$(realpath "$1")
name=$2
locales=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $name: $*"
  failures=$((failures + 1))
}

# same_output <what> <command>...: runs the command with standard output a regular file.
same_output() {
  local what=$1
  shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  if [ "$status" -ne 0 ]; then
    fail "$what: exit status $status: $(head -c 2000 "$work/err")"
  elif [ -s "$work/err" ]; then
    fail "$what: wrote to stderr: $(head -c 2000 "$work/err")"
  elif ! cmp -s "$work/expected" "$work/out"; then
    fail "$what: output differs: $(cmp "$work/expected" "$work/out" 2>&1)"
  else
    echo "$name: $what: same output, exit 0"
  fi
}

in_directory() {
  local directory=$1
  shift
  (cd "$directory" && exec "$@")
}

"$program" >"$work/expected" 2>"$work/expected.err"
status=$?
if [ "$status" -ne 0 ] || [ -s "$work/expected.err" ] || [ ! -s "$work/expected" ]; then
  fail "the plain run exited $status with $(wc -c <"$work/expected") bytes of output"
  exit 1
fi

same_output "env -i" env -i "$program"
same_output "LC_ALL=C.UTF-8" env LC_ALL=C.UTF-8 "$program"

# A second locale, one with a decimal comma: Debian's locales-all installs it, or compile_locale.sh
# compiles it into the suite's own directory.
if [ "$(LOCPATH=$locales LC_ALL=de_DE.UTF-8 locale decimal_point 2>&1)" != "," ]; then
  fail "the locale de_DE.UTF-8 does not load: $(LOCPATH=$locales LC_ALL=de_DE.UTF-8 locale decimal_point 2>&1)"
else
  same_output "LC_ALL=de_DE.UTF-8 (decimal comma)" \
    env LOCPATH="$locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 "$program"
fi

# A POSIX rule, so it needs no time zone database: 14 hours east, with summer time.
same_output "TZ=LINT-14LINST,M3.5.0,M10.5.0/3" env TZ=LINT-14LINST,M3.5.0,M10.5.0/3 "$program"

mkdir "$work/elsewhere"
same_output "working directory elsewhere" in_directory "$work/elsewhere" "$program"
same_output "working directory /" in_directory / "$program"
if [ -n "$(ls -A "$work/elsewhere")" ]; then
  fail "left files in its working directory: $(ls -A "$work/elsewhere")"
fi

arguments=("" "-" "--" "--help" "-o" "/dev/full" "%s%n%s" $'two\nlines' $'\xff\xfe' "*")
for ((i = 0; i < 20000; i++)); do arguments+=("argument-$i"); done
same_output "${#arguments[@]} arguments" "$program" "${arguments[@]}"

"$program" 2>"$work/err" | cat >"$work/out"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] || [ -s "$work/err" ] || ! cmp -s "$work/expected" "$work/out"; then
  fail "standard output a pipe: exit status $status, $(wc -c <"$work/out") bytes"
else
  echo "$name: standard output a pipe: same output, exit 0"
fi

"$program" >/dev/null 2>"$work/err"
status=$?
if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
  fail "standard output /dev/null: exit status $status: $(head -c 2000 "$work/err")"
else
  echo "$name: standard output /dev/null: exit 0"
fi

# Valgrind reports on stderr only with -q, so same_output also catches anything it reports.
same_output "valgrind" valgrind -q --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=all "$program"

if [ "$failures" -eq 0 ]; then echo "$name: the same output in every environment"; fi
exit $((failures != 0))
