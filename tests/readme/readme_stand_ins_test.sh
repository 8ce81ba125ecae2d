#!/usr/bin/env bash
# The pages' commands that the suite does not run as written, because running them inside the
# suite would be the suite running itself or would cost needlessly, each checked against what the
# suite runs in its place:
# - ./test.sh is what CI runs (.ci/run);
# - the report preset builds exactly the targets of the suite's build that write into docs/ and
#   include/ (the report tests compute those pages afresh and compare them);
# - the benchmark preset builds targets of the suite's build, whose commands run (the benchmark
#   program once instead of its many timed runs);
# - `ctest --test-dir <the test preset's build> -L <labels>` selects tests of the suite, none of
#   which sets the environment variables the block gives, and one of whose programs reads them;
# - a program of the test preset's build that the block runs is one the suite's tests run, and it
#   reads the variables the block gives;
# and the labels that the contributor's page lists are those of the suite's tests.
#   readme_stand_ins_test.sh <work folder>
# Environment: KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR (the suite's build), PYTHON3,
# KORRIN_BLOCKS_READ (page_blocks.sh).
set -u
work=$1
rm -rf "$work"
mkdir -p "$work/ctest"
here=$(dirname "$0")
. "$here/../support/script_checks.sh"
. "$here/page_blocks.sh"
[ -z "${KORRIN_BLOCKS_READ:-}" ] || : >"$KORRIN_BLOCKS_READ"
source=$KORRIN_SOURCE_DIR
build=$KORRIN_BUILD_DIR

# block <page> <name>: the block in $block, a line that ends in a backslash joined to the next as
# the shell joins them; `eval "set -- $block"` gives its words.
block() {
  block=$(page_block "$1" "$2") || { echo "FAIL: $1: block \"$2\""; exit 1; }
  block=${block//$'\\\n'/ }
}

# From CMakePresets.json: the folder of the test preset's build, and for each workflow preset
# the targets its build steps build. One line each: "test_dir <folder>", "workflow <name>
# <target>...".
presets=$("$PYTHON3" -c '
import json, sys
presets = json.load(open(sys.argv[1]))
def named(kind, name):
    return next(p for p in presets[kind + "Presets"] if p["name"] == name)
print("test_dir", named("configure", "test")["binaryDir"])
for workflow in presets["workflowPresets"]:
    builds = [named("build", s["name"]) for s in workflow["steps"] if s["type"] == "build"]
    print("workflow", workflow["name"], *[t for b in builds for t in b.get("targets", [])])
' "$source/CMakePresets.json") || { echo "FAIL: reading CMakePresets.json"; exit 1; }

# workflow_targets <workflow>: the targets its build steps build, one a line; fails when there is
# no such workflow preset.
workflow_targets() {
  awk -v w="$1" '$1 == "workflow" && $2 == w { found = 1; for (i = 3; i <= NF; ++i) print $i }
                 END { exit !found }' <<<"$presets"
}

# utility_commands: every custom target of the suite's build, with its command: name, a tab,
# the command, one a line.
utility_commands() {
  awk '/^build [^:]*CMakeFiles\/[^ :\/]+[ :].*CUSTOM_COMMAND/ {
         name = $2; sub(/:$/, "", name); sub(/.*CMakeFiles\//, "", name); next }
       name != "" && /^  COMMAND = / { sub(/^  COMMAND = /, ""); print name "\t" $0; name = "" }
       /^$/ { name = "" }' "$build/build.ninja"
}

# The folder of the test preset's build, as a command from the source folder names it.
test_dir=$(awk '$1 == "test_dir" { print $2 }' <<<"$presets")
test_dir=${test_dir#'${sourceDir}/'}

# The suite's tests, listed from a copy of its ctest files: a listing in the build itself would
# write over the log of the suite that is running.
(cd "$build" && find . -name CTestTestfile.cmake ! -path './tests/readme/*' -print0 |
   tar --null -T - -cf -) | tar -C "$work/ctest" -xf - || { echo "FAIL: copying the ctest files"; exit 1; }
# Every test, as suite_tests.py prints it.
all_tests=$(ctest --test-dir "$work/ctest" -N --show-only=json-v1 | "$PYTHON3" "$here/suite_tests.py") ||
  { echo "FAIL: listing the suite's tests"; exit 1; }
# suite_tests <ctest options>: the tests they select, as suite_tests.py prints them.
suite_tests() {
  ctest --test-dir "$work/ctest" -N "$@" |
    awk -v all="$all_tests" 'BEGIN { n = split(all, lines, "\n")
                                     for (i = 1; i <= n; ++i) { split(lines[i], f, "\t"); of[f[1]] = lines[i] } }
                             /^ *Test +#[0-9]+: / { sub(/^ *Test +#[0-9]+: /, ""); print of[$0] }'
}

# environment_words <word>...: the names of the leading VAR=value words in $variables, the
# words after them in $command.
environment_words() {
  variables=()
  while [ $# -gt 0 ] && [[ $1 == [A-Z_]*=* ]]; do variables+=("${1%%=*}"); shift; done
  command=("$@")
}

# reads_variables <what> <program>...: one of the programs reads each of $variables: holds its
# name as a string of its own, ended by a NUL and not the end of a longer name.
reads_variables() {
  local what=$1 variable program found
  shift
  for variable in "${variables[@]}"; do
    found=
    for program in "$@"; do
      if LC_ALL=C grep -qaP "(^|[^A-Za-z0-9_])$variable\x00" "$program" 2>/dev/null; then
        found=1
        break
      fi
    done
    [ -n "$found" ] || fail "$what: no program it runs reads $variable"
  done
}

# The suite, which CI runs: .ci/run runs the README's command.
block README.md "test suite"
grep -qxF -- "$block" "$source/.ci/run" || fail "README.md: .ci/run does not run \"$block\""

# The report: its preset's targets are those that write the pages the report tests compare.
block CONTRIBUTING.md report
eval "set -- $block"
if [ "$*" != "cmake --workflow --preset ${4:-}" ]; then
  fail "CONTRIBUTING.md: the block \"report\" is no workflow preset: $block"
else
  preset_targets=$(workflow_targets "$4" | LC_ALL=C sort) || fail "CMakePresets.json: no workflow preset $4"
  writers=$(utility_commands | awk -F'\t' -v docs="$source/docs" -v include="$source/include" '
                { c = $2 " " }
                index(c, docs "/") || index(c, docs " ") || index(c, include "/") { print $1 }' |
              LC_ALL=C sort -u)
  [ -n "$writers" ] || fail "the suite's build has no target that writes into docs/"
  [ "$preset_targets" = "$writers" ] ||
    fail "the preset $4 builds [$(echo $preset_targets)]; the targets that write into docs/ and include/ are [$(echo $writers)]"
fi

# The report builds the reference engine from an install of its own build: each step of the
# suite's build that runs `cmake --install` of it depends on every file the install copies, as the
# install rules (the cmake_install.cmake files) name them: an executable, or a file of an installed
# folder. A fresh build of the report otherwise installs before that file is made.
# installed_files: those files, one a line, relative to the build where they lie in it.
installed_files() {
  local scripts=("$build/cmake_install.cmake") script
  while [ ${#scripts[@]} -gt 0 ]; do
    script=${scripts[0]}
    scripts=("${scripts[@]:1}")
    while IFS=$'\t' read -r kind path; do
      case $kind in
        include) scripts+=("$path") ;;
        EXECUTABLE) printf '%s\n' "${path#"$build"/}" ;;
        DIRECTORY) find "$path" -type f ;;
      esac
    done < <(sed -nE 's/^ *include\("([^"]*\/cmake_install\.cmake)"\)$/include\t\1/p
                      s/^ *file\(INSTALL .* TYPE (EXECUTABLE|DIRECTORY) FILES "([^"]*)".*/\1\t\2/p' "$script")
  done
}
# install_step_inputs: for each step whose command runs the install, a line "<step's first
# output>" and then its inputs, one a line, each after a tab.
install_step_inputs() {
  awk -v install="--install $build " '
    /^build .*: CUSTOM_COMMAND/ { edge = $0; next }
    edge != "" && /^  COMMAND = / {
      if (index($0, install)) {
        split(edge, sides, ": CUSTOM_COMMAND")
        split(sides[1], outputs, " ")
        print outputs[2]
        n = split(sides[2], inputs, " ")
        for (i = 1; i <= n; ++i) if (inputs[i] != "|" && inputs[i] != "||") print "\t" inputs[i]
      }
      edge = ""
    }' "$build/build.ninja" | sed "s|\\\${cmake_ninja_workdir}||; s|\t$build/|\t|"
}
installed=$(installed_files | LC_ALL=C sort -u)
[ -n "$installed" ] || fail "the install rules of the suite's build name no file"
steps=$(install_step_inputs)
[ -n "$steps" ] || fail "no step of the suite's build runs cmake --install $build"
while IFS= read -r output; do
  inputs=$(awk -v o="$output" '!/^\t/ { on = $0 == o; next } on { print substr($0, 2) }' <<<"$steps" |
             LC_ALL=C sort -u)
  missing=$(LC_ALL=C comm -23 <(printf '%s\n' "$installed") <(printf '%s\n' "$inputs"))
  [ -z "$missing" ] ||
    fail "the step that makes $output installs this build without depending on what the install copies: $(echo $missing)"
done < <(grep -v $'^\t' <<<"$steps")

# The benchmark: its preset's targets are the suite build's, and their commands run, the
# benchmark program (generator_speed <runs> <program>...) with one run.
block CONTRIBUTING.md benchmark
eval "set -- $block"
if [ "$*" != "cmake --workflow --preset ${4:-}" ]; then
  fail "CONTRIBUTING.md: the block \"benchmark\" is no workflow preset: $block"
else
  if ! targets=$(workflow_targets "$4"); then
    fail "CMakePresets.json: no workflow preset $4"
  elif [ -z "$targets" ]; then
    fail "the preset $4 builds no target"
  fi
  for target in $targets; do
    target_command=$(utility_commands | awk -F'\t' -v t="$target" '$1 == t { print $2 }')
    if [ -z "$target_command" ]; then
      fail "the preset $4 builds $target, which the suite's build has not"
    elif ! [[ $target_command =~ ^(cd\ [^&]*\&\&\ [^ ]*/generator_speed\ )[0-9]+(\ .*)$ ]]; then
      fail "$target runs no generator_speed <runs> <program>...: $target_command"
    else
      step bash -c "${BASH_REMATCH[1]}1${BASH_REMATCH[2]}"
      grep -q . "$work/step.log" || fail "$target's command printed nothing"
    fi
  done
fi

# check_ctest <page> <name>: [VAR=value...] ctest --test-dir <test preset's build> -L <labels>
check_ctest() {
  local what="$1: $2"
  block "$1" "$2"
  eval "set -- $block"
  environment_words "$@"
  set -- "${command[@]}"
  if [ $# -ne 5 ] || [ "$1 $2 $3 $4" != "ctest --test-dir $test_dir -L" ]; then
    fail "$what: not ctest --test-dir $test_dir -L <labels>: $block"
    return
  fi
  local selected
  selected=$(suite_tests -L "$5")
  [ -n "$selected" ] || { fail "$what: -L $5 selects no test of the suite"; return; }
  local variable name
  for variable in "${variables[@]}"; do
    for name in $(awk -F'\t' -v v="$variable" 'index(" " $3 " ", " " v " ") { print $1 }' <<<"$selected"); do
      fail "$what: the test $name sets $variable itself, over the value the block gives"
    done
  done
  mapfile -t programs < <(cut -f2 <<<"$selected" | LC_ALL=C sort -u)
  reads_variables "$what" "${programs[@]}"
}

# check_program <page> <name>: [VAR=value...] <test preset's build>/<a program the suite runs>
check_program() {
  local what="$1: $2"
  block "$1" "$2"
  eval "set -- $block"
  environment_words "$@"
  if [ ${#command[@]} -ne 1 ] || [[ ${command[0]} != "$test_dir"/* ]]; then
    fail "$what: not one program of $test_dir: $block"
    return
  fi
  local program=$build/${command[0]#"$test_dir"/}
  cut -f2 <<<"$all_tests" | grep -qxF -- "$program" ||
    { fail "$what: no test of the suite runs ${command[0]}"; return; }
  reads_variables "$what" "$program"
}

check_ctest docs/proof.md "target checks"
check_ctest docs/proof.md "checks of other files"
check_ctest docs/proof.md "machine checks"
check_ctest docs/proof.md "amiga checks"
check_program docs/proof.md "machine checks of other files"
check_program docs/proof.md "amiga checks of other files"
check_program docs/fast-layout.md "target checks of a fast file"

# The contributor's page lists the suite's labels: every label a test has, and no other.
listed=$(awk '/^\| label \|/ { table = 1; next }
              table && /^\|/ { if (match($0, /^\| `[^`]*`/)) print substr($0, 4, RLENGTH - 4); next }
              table { exit }' "$source/CONTRIBUTING.md" | LC_ALL=C sort)
labels=$(cut -f4 <<<"$all_tests" | tr ' ' '\n' | grep . | LC_ALL=C sort -u)
[ "$listed" = "$labels" ] ||
  fail "CONTRIBUTING.md lists the labels [$(echo $listed)]; the suite's tests have [$(echo $labels)]"
finish "page commands the suite stands in for"
