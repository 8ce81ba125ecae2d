#!/usr/bin/env bash
# Builds the programs in one configuration (compiler, flags, target), runs them and compares
# their output byte for byte with the default build's. A configuration may also build and run
# the unit tests, and then says whether their hardware cross-check must run or skip itself; or
# take its programs from a build of the project in that configuration that another check makes.
#
#   build_and_compare.sh --name NAME --cmake CMAKE --source DIR --build DIR --jobs N
#       --program TARGET PROGRAM [--program TARGET PROGRAM]...
#       [--cxx COMPILER] [--flags FLAGS] [--toolchain FILE] [--run PREFIX]
#       [--unit-tests] [--own-gtest] [--cross-check runs|skipped] [--also TARGET]...
#       [--built-by WHAT DIR]
#
#   --program      a program to build (its CMake target) and the default build's program of that
#                  target, whose output it must write; it runs under the same file name
#   --flags        compiler flags as one string; CMake passes them to the link as well
#   --toolchain    a CMake toolchain file, for a cross build (instead of --cxx)
#   --run          command prefix that runs what was built (an emulator), split at blanks
#   --unit-tests   build and run the unit tests as well
#   --own-gtest    build GoogleTest from Debian's sources in this configuration, where the
#                  installed x86-64 library cannot be linked
#   --also         a target to build besides, which nothing here runs: it must compile
#   --built-by     the build tree DIR of this project that another check (WHAT) makes anyway;
#                  when its compiler is --cxx and its flags are --flags exactly, its programs are
#                  this configuration's and nothing is built here (otherwise it builds its own)
set -u

name="" cmake="" source="" build="" jobs=2 cxx="" flags="" toolchain="" run_prefix=""
unit_tests=false own_gtest=false cross_check="" built_by="" built_in=""
targets=() programs=() also=()
declare -A reference
while [ $# -gt 0 ]; do
  case $1 in
    --name) name=$2; shift ;;
    --cmake) cmake=$2; shift ;;
    --source) source=$2; shift ;;
    --build) build=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --program)
      targets+=("$2")
      programs+=("$(basename "$3")")
      reference[$(basename "$3")]=$3
      shift 2 ;;
    --cxx) cxx=$2; shift ;;
    --flags) flags=$2; shift ;;
    --toolchain) toolchain=$2; shift ;;
    --run) run_prefix=$2; shift ;;
    --unit-tests) unit_tests=true ;;
    --own-gtest) own_gtest=true ;;
    --cross-check) cross_check=$2; shift ;;
    --also) also+=("$2"); shift ;;
    --built-by) built_by=$2; built_in=$3; shift 2 ;;
    *) echo "build_and_compare.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
read -r -a run <<<"$run_prefix"
if [ ${#programs[@]} -eq 0 ]; then
  echo "build_and_compare.sh: no --program given" >&2
  exit 2
fi

# The configuration alone decides compiler and flags, not whatever the caller's shell exports.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

logs=$build/logs
results=$build/results
mkdir -p "$logs" "$results"
failures=0
fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# Runs one build step with its output in a log and says how long it took; a failed step ends
# the configuration, with the end of its log.
step() {
  local what=$1 log=$logs/$2 started
  started=$(now)
  shift 2
  if ! "$@" >"$log" 2>&1; then
    echo "FAIL [$name]: $what failed; the end of $log:"
    tail -n 40 "$log"
    exit 1
  fi
  echo "[$name] $what: $(seconds_since "$started") s"
}

# The time in seconds, with a decimal point whatever the locale.
now() {
  local time=$EPOCHREALTIME
  echo "${time/[^0-9]/.}"
}

seconds_since() {
  awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f", to - from }'
}

# The routines (their heights are what to look at), jump tables or other sections of the
# expected output in which the actual output differs.
differing_sections() {
  diff "$1" "$2" | sed -n 's/^\([0-9]*\).*[acd].*/\1/p' | awk '
    BEGIN { section = "the opening lines" }
    NR == FNR { differs[$1] = 1; next }
    /^(__(tr_)?scale[0-9][0-9][0-9]|[A-Za-z]+JumpTable):$/ { section = substr($0, 1, length($0) - 1) }
    /sprite_delta/ { section = "sprite_delta" }
    FNR in differs && section != last { sections[++count] = section; last = section }
    END {
      for (i = 1; i <= count && i <= 12; ++i) printf "%s%s", (i > 1 ? " " : ""), sections[i]
      if (count > 12) printf " and %d more", count - 12
    }' - "$1"
}

if [ -n "$toolchain" ]; then
  compiler=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  echo "[$name] toolchain $(basename "$toolchain"), flags: $flags"
else
  compiler=(-DCMAKE_CXX_COMPILER="$cxx")
  echo "[$name] $cxx ${flags:-(no flags)}"
fi
[ ${#run[@]} -gt 0 ] && echo "[$name] runs under: ${run[*]}"

# A cache entry of a CMake build tree: cached_value <tree> <name>.
cached_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# Why the build tree of another check is not this configuration, or nothing when it is: the same
# compiler (the file it runs), and the flags of its build type on top of CMAKE_CXX_FLAGS the same
# as --flags, word for word. The project adds the same warnings and language level to both.
foreign_build() {
  local tree=$1 their_compiler our_compiler type their_flags
  [ -f "$tree/CMakeCache.txt" ] || { echo "there is no build in $tree"; return; }
  their_compiler=$(realpath -e "$(cached_value "$tree" CMAKE_CXX_COMPILER)" 2>/dev/null)
  our_compiler=$(realpath -e "$(command -v "$cxx")" 2>/dev/null)
  if [ -z "$their_compiler" ] || [ "$their_compiler" != "$our_compiler" ]; then
    echo "its compiler is $(cached_value "$tree" CMAKE_CXX_COMPILER), not $cxx"
    return
  fi
  type=$(cached_value "$tree" CMAKE_BUILD_TYPE | tr '[:lower:]' '[:upper:]')
  their_flags=$(cached_value "$tree" CMAKE_CXX_FLAGS)
  [ -n "$type" ] && their_flags="$their_flags $(cached_value "$tree" "CMAKE_CXX_FLAGS_$type")"
  read -r -a their_words <<<"$their_flags"
  read -r -a our_words <<<"$flags"
  [ "${their_words[*]}" = "${our_words[*]}" ] || echo "its flags are '${their_words[*]}'"
}

built=()  # each program's file, in the order of $programs
if [ -n "$built_in" ]; then
  why_not=$(foreign_build "$built_in")
  if [ -z "$why_not" ]; then
    echo "[$name] the programs of $built_by, built in $built_in"
    for program in "${programs[@]}"; do
      mapfile -t found < <(find "$built_in" -type f -name "$program" -perm -u+x)
      if [ ${#found[@]} -ne 1 ]; then
        echo "FAIL [$name]: $built_by's build has ${#found[@]} programs named $program"
        exit 1
      fi
      built+=("${found[0]}")
    done
  else
    echo "[$name] not the build of $built_by ($why_not): built here"
  fi
fi

# 1. The project: the core and the programs, and the unit tests where asked for.
build_here() {
  local testing=(-DBUILD_TESTING=OFF)
  if $unit_tests; then
    targets+=(korrin_unit_tests)
    # The tests know by this that they are inside a matrix build and leave the matrix out. This
    # script runs the unit tests itself, so their list is not taken at build time (which would
    # run them once more, under the emulator where there is one).
    testing=(-DBUILD_TESTING=ON -DKORRIN_MATRIX_CONFIGURATION="$name"
             -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)
    if $own_gtest; then
      testing+=(-DKORRIN_MATRIX_GOOGLETEST_SOURCE=/usr/src/googletest)
    fi
  fi
  step "configuring the project" configure.log \
    "$cmake" -S "$source" -B "$project" --fresh -G Ninja "${compiler[@]}" \
    -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="$flags" "${testing[@]}" \
    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$project/bin"
  targets+=("${also[@]}")
  step "building ${targets[*]}" build.log "$cmake" --build "$project" -j "$jobs" --target "${targets[@]}"
  for program in "${programs[@]}"; do built+=("$project/bin/$program"); done
}
project=$build/project
[ ${#built[@]} -gt 0 ] || build_here

# 2. Each program's output against the default build's.
for index in "${!programs[@]}"; do
  program=${programs[$index]}
  expected=$results/$program.expected
  actual=$results/$program.out
  if ! "${reference[$program]}" >"$expected"; then
    fail "the default build's $program failed"
    continue
  fi
  "${run[@]}" "${built[$index]}" >"$actual" 2>"$results/$program.err"
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "$program exited $status: $(head -c 2000 "$results/$program.err")"
  elif [ -s "$results/$program.err" ]; then
    fail "$program wrote to stderr: $(head -c 2000 "$results/$program.err")"
  elif cmp -s "$expected" "$actual"; then
    echo "[$name] $program: the same $(wc -c <"$actual") bytes as the default build"
  else
    fail "$program output differs from the default build's ($(wc -c <"$actual") bytes, expected" \
      "$(wc -c <"$expected")) in $(differing_sections "$expected" "$actual"); the first differences:"
    diff -u "$expected" "$actual" | sed -n '3,40p'
  fi
done

# 3. The unit tests, and whether the hardware cross-check ran or skipped itself as it must.
if $unit_tests; then
  log=$results/unit_tests.log
  "${run[@]}" "$project/bin/unit_tests" >"$log" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "the unit tests exited $status; the end of $log:"
    tail -n 60 "$log"
  else
    echo "[$name] unit tests: $(grep -E '^\[  PASSED  \]' "$log")"
  fi
  ran=$(grep -cE '^\[       OK \] HardwareCrossCheck\.' "$log")
  skipped=$(grep -cE '^\[  SKIPPED \] HardwareCrossCheck\.[^ ]+ \(' "$log")
  reason=$(grep -A1 -E ': Skipped$' "$log" | grep -vE ': Skipped$|^--$' | sort -u | head -n 1)
  case $cross_check in
    runs)
      if [ "$ran" -gt 0 ] && [ "$skipped" -eq 0 ]; then
        echo "[$name] hardware cross-check: ran ($ran tests passed)"
      else
        fail "the hardware cross-check should run here: $ran passed, $skipped skipped"
      fi ;;
    skipped)
      if [ "$skipped" -gt 0 ] && [ "$ran" -eq 0 ] && [ -n "$reason" ]; then
        echo "[$name] hardware cross-check: skipped itself ($skipped tests), saying: $reason"
      else
        fail "the hardware cross-check should skip itself with a reason here: $ran ran, $skipped skipped, reason '${reason}'"
      fi ;;
  esac
fi

if [ "$failures" -eq 0 ]; then echo "[$name] all checks passed"; fi
exit $((failures != 0))
