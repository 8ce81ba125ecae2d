#!/usr/bin/env bash
# korrin_generate_scalers refuses misuse at configure time, with a message that says what is
# wrong and a call stack that names the call: a file named twice (in one call, by two calls of one
# directory, by calls of two directories, or through a linked folder), a keyword given twice or
# without a value, a path that a build tool would read as something else (one case per
# character; the brackets under both generators, also in the build folder), that is a folder or
# that has a name longer than a file system takes, a file of the installed generators or their
# package, a derived file without the file it comes from, a SECTION that is none or has no
# assembler source, a LAYOUT that is none, PACKED without a LIBRARY of both programs, a flag
# given twice, a LIBRARY without its languages or with the host's
# compiler, a TARGET or LIBRARY name that is taken or no name, a time limit that is not written
# as the step takes it (whole seconds from 1 to 86400, digits only). And it takes what only looks
# odd: names that if() reads as false, quotes, spaces, non-ASCII, names of 240 and 255 bytes, two
# calls in one directory, the longest time limit. Besides: the package's components, required
# and optional, and the warning for a call whose files no target uses.
#   misuse_test.sh <work folder>
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR.
set -u
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/package_checks.sh"
start_package_test "$1"

# add_case <name> <generator> <message expected> <calls> [<calls of the subdirectory sub>]:
# a project of its own in $work/<name>, configured with the generator.
cases=()
declare -A generator_of message_of
add_case() {
  cases+=("$1")
  generator_of[$1]=$2
  message_of[$1]=$3
  mkdir -p "$work/$1/sub"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(Misuse LANGUAGES NONE)\n%s\n%s\n' \
    'find_package(KorrinScalers REQUIRED)' "$4" >"$work/$1/CMakeLists.txt"
  printf '%s\n' "${5:-}" >"$work/$1/sub/CMakeLists.txt"
}

add_case same_in_call Ninja 'OPAQUE_ASM and OPAQUE_C name the same file' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_ASM o.s OPAQUE_C o.s)'
add_case same_spelled_apart Ninja 'OPAQUE and TRANSPARENT name the same file' \
  'korrin_generate_scalers(OPAQUE o.c TRANSPARENT ./sub/../o.c)'
add_case same_in_directory "Unix Makefiles" 'OPAQUE /WORK/same_in_directory/build/o.c is already written by OPAQUE of the call in /WORK/same_in_directory/CMakeLists.txt' \
  'korrin_generate_scalers(OPAQUE o.c TARGET one)
korrin_generate_scalers(OPAQUE o.c TARGET two)'
add_case same_across_directories Ninja 'OPAQUE_C /WORK/same_across_directories/build/o.h is already written by OPAQUE_C of the call in /WORK/same_across_directories/CMakeLists.txt' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_C o.h)
add_subdirectory(sub)' \
  'korrin_generate_scalers(OPAQUE other.c OPAQUE_C ${PROJECT_BINARY_DIR}/o.h)'
add_case keyword_twice Ninja 'OPAQUE is given twice' \
  'korrin_generate_scalers(OPAQUE a.c TRANSPARENT t.c OPAQUE b.c)'
add_case empty_value Ninja 'no value given after OPAQUE' \
  'korrin_generate_scalers(OPAQUE "" TRANSPARENT t.c)'
add_case packed_without_library Ninja "PACKED makes the LIBRARY of both programs' packed tables" \
  'korrin_generate_scalers(OPAQUE o.c TRANSPARENT t.c PACKED)'
add_case packed_one_program Ninja "PACKED makes the LIBRARY of both programs' packed tables" \
  'korrin_generate_scalers(LIBRARY scalers OPAQUE_ASM o.s PACKED)'
add_case packed_twice Ninja 'PACKED is given twice' \
  'korrin_generate_scalers(LIBRARY scalers PACKED PACKED)'
add_case missing_value Ninja 'no value given after TRANSPARENT_C' \
  'korrin_generate_scalers(TRANSPARENT t.c TRANSPARENT_C TARGET t)'
add_case colon_for_make "Unix Makefiles" "OPAQUE a:b/o.c: ':' cannot stand in a file name written by the Unix Makefiles generator" \
  'korrin_generate_scalers(OPAQUE "a:b/o.c")'
add_case derived_alone Ninja 'OPAQUE_ASM is derived without its source' \
  'korrin_generate_scalers(OPAQUE_ASM o.s)'
add_case derived_of_other Ninja 'TRANSPARENT_C is derived without its source' \
  'korrin_generate_scalers(OPAQUE o.c TRANSPARENT_C t.c)'
add_case tab_for_make "Unix Makefiles" "OPAQUE a	b/o.c: a tab cannot stand in a file name written by the Unix Makefiles generator" \
  'korrin_generate_scalers(OPAQUE "a\tb/o.c")'
# One case per character that CMake or both build tools read as something else.
for character in ';' '$' '\\' '|' '#' '<' '>' '\n' '\r'; do
  printf -v shown '%b' "$character"
  reason="'$shown'"
  [[ $shown == [$'\n\r'] ]] && reason="a line break"
  add_case "refused_$(printf '%02x' "'$shown")" Ninja "TRANSPARENT a${shown}b.c: $reason cannot stand in a file name" \
    "korrin_generate_scalers(TRANSPARENT \"a${character/\$/\\\$}b.c\")"
done
# CMake splits no list at a ; after an unclosed [, so both brackets are refused, in a file's path
# and in the build folder (whose files the rules name too); each generator gets two of the cases.
add_case open_bracket Ninja "OPAQUE a[b.c: '[' cannot stand in a file name" \
  'korrin_generate_scalers(OPAQUE "a[b.c" TARGET t)'
add_case balanced_brackets "Unix Makefiles" "TRANSPARENT_C /WORK/balanced_brackets/build/d[x]/t.c: '[' cannot stand in a file name" \
  'korrin_generate_scalers(TRANSPARENT t.c TRANSPARENT_C "${CMAKE_CURRENT_BINARY_DIR}/d[x]/t.c" TARGET t)'
add_case closing_bracket "Unix Makefiles" "OPAQUE_ASM a]b.s: ']' cannot stand in a file name" \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_ASM "a]b.s" TARGET t)'
add_case "build[folder" Ninja "the build folder /WORK/build[folder/build: '[' cannot stand in a file name" \
  'korrin_generate_scalers(OPAQUE /nonexistent/korrin/o.c TARGET t)'
add_case name_too_long Ninja "OPAQUE /WORK/name_too_long/build/$(printf 'n%.0s' {1..256}): a name in it is 256 bytes long" \
  "korrin_generate_scalers(OPAQUE $(printf 'n%.0s' {1..256}))"
# Files that would break the installed generators or their package.
add_case program_overwritten Ninja 'OPAQUE /WORK/prefix/bin/brenwick is the program Korrin::brenwick' \
  'korrin_generate_scalers(OPAQUE "${KorrinScalers_DIR}/../../../bin/brenwick")'
add_case step_overwritten Ninja 'TRANSPARENT_C /WORK/prefix/bin/korrin-scaler-step is the program Korrin::scaler_step' \
  'korrin_generate_scalers(TRANSPARENT t.c TRANSPARENT_C "${KorrinScalers_DIR}/../../../bin/korrin-scaler-step")'
add_case package_overwritten Ninja 'OPAQUE /WORK/prefix/lib/cmake/KorrinScalers/KorrinScalersFunctions.cmake lies in /WORK/prefix/lib/cmake/KorrinScalers, which belongs to the KorrinScalers package' \
  'korrin_generate_scalers(OPAQUE "${KorrinScalers_DIR}/KorrinScalersFunctions.cmake")'
add_case header_overwritten "Unix Makefiles" 'OPAQUE_C /WORK/prefix/include/korrin/scalers.h lies in /WORK/prefix/include/korrin, which belongs' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_C "${KorrinScalers_DIR}/../../../include/korrin/scalers.h")'
# One file through a linked folder (made below, before the configure).
add_case linked_alias Ninja 'OPAQUE_C and TRANSPARENT_C name the same file /WORK/linked_alias/build/link/x.h' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_C real/x.h TRANSPARENT t.c TRANSPARENT_C link/x.h)'
mkdir -p "$work/linked_alias/build/real"
ln -s real "$work/linked_alias/build/link"
# The time limit as the step takes it: digits only, from 1 to 86400.
index=0
for seconds in 1.5 0 86401 +5; do
  index=$((index + 1))
  add_case "timeout_setting_$index" Ninja \
    "KORRIN_SCALERS_TIMEOUT is the time limit of a program's run in whole seconds, from 1 to 86400, not '$seconds'" \
    "set(KORRIN_SCALERS_TIMEOUT \"$seconds\")
korrin_generate_scalers(OPAQUE o.c)"
done
add_case unknown_keyword Ninja "unknown argument 'OUTPUT'" \
  'korrin_generate_scalers(OPAQUE o.c OUTPUT o.s)'
add_case other_section Ninja "SECTION is .text or .data, not '.bss'" \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_ASM o.s SECTION .bss)'
add_case other_layout Ninja "LAYOUT is standard or fast, not 'quick'" \
  'korrin_generate_scalers(OPAQUE o.c LAYOUT quick)'
add_case section_without_assembly Ninja 'SECTION is the section of OPAQUE_ASM and TRANSPARENT_ASM; give one of them' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_C o.h SECTION .text)'
add_case target_is_library Ninja 'TARGET and LIBRARY both name scalers' \
  'korrin_generate_scalers(OPAQUE o.c TARGET scalers LIBRARY scalers)'
add_case name_taken Ninja 'TARGET scalers: a target of that name exists already (UTILITY)' \
  'add_custom_target(scalers)
korrin_generate_scalers(OPAQUE o.c TARGET scalers)'
add_case no_target_name Ninja 'LIBRARY Korrin::scalers is no name for a target' \
  'korrin_generate_scalers(LIBRARY Korrin::scalers)'
add_case existing_folder Ninja 'OPAQUE_C /WORK/existing_folder/build/scalers/o.h is an existing folder; name a file' \
  'file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scalers/o.h)
korrin_generate_scalers(OPAQUE o.c OPAQUE_C scalers/o.h TARGET t)'
add_case library_on_host Ninja 'LIBRARY is 68000 code, and the C compiler' \
  'enable_language(C ASM)
korrin_generate_scalers(LIBRARY scalers)'
add_case library_without_languages Ninja 'LIBRARY needs the languages C and ASM, and C is not enabled' \
  'korrin_generate_scalers(OPAQUE o.c OPAQUE_ASM o.s OPAQUE_C o.h LIBRARY scalers)'

# Projects of their own, not calls: components the package does not have fail find_package, a
# name that only begins like one of its own among them; its own do not, and an optional one it
# does not have leaves it found, that component not; a call whose files no target uses
# configures with a warning, one whose file a target lists has none.
write_project() {
  mkdir -p "$work/$1"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(Misuse LANGUAGES NONE)\n%s\n' "$2" \
    >"$work/$1/CMakeLists.txt"
}
write_project bogus_component 'find_package(KorrinScalers REQUIRED COMPONENTS brenwick bogus)'
write_project longer_component 'find_package(KorrinScalers COMPONENTS brenwickx)
if(KorrinScalers_FOUND OR KorrinScalers_brenwickx_FOUND OR COMMAND korrin_generate_scalers)
  message(FATAL_ERROR "brenwickx was taken for a component")
endif()'
write_project optional_component 'find_package(KorrinScalers REQUIRED COMPONENTS brenwick_fast talvorn_fast
             OPTIONAL_COMPONENTS anything c_interface)
if(NOT KorrinScalers_brenwick_fast_FOUND OR NOT KorrinScalers_talvorn_fast_FOUND
   OR NOT KorrinScalers_c_interface_FOUND OR KorrinScalers_anything_FOUND
   OR NOT TARGET Korrin::talvorn_fast)
  message(FATAL_ERROR "the components found are not the components the package has")
endif()
korrin_generate_scalers(OPAQUE o.c LAYOUT fast TARGET t)'
write_project unused_files 'find_package(KorrinScalers REQUIRED COMPONENTS brenwick talvorn c_interface)
korrin_generate_scalers(OPAQUE o.c)'
write_project used_files 'find_package(KorrinScalers REQUIRED)
korrin_generate_scalers(OPAQUE o.c)
add_custom_target(uses_it SOURCES ${CMAKE_CURRENT_BINARY_DIR}/o.c)'
projects=(bogus_component longer_component optional_component unused_files used_files)

# All configures at once: each is a project of its own.
for name in "${cases[@]}" "${projects[@]}"; do
  generator_of[$name]=${generator_of[$name]:-Ninja}
  ( "$CMAKE" -S "$work/$name" -B "$work/$name/build" -G "${generator_of[$name]}" "-DCMAKE_PREFIX_PATH=$prefix" \
      >"$work/$name.log" 2>&1
    echo $? >"$work/$name.status" ) &
done
wait

for name in "${cases[@]}"; do
  expected=${message_of[$name]//\/WORK/$work}
  expected=${expected//$'\n'/ }
  # CMake wraps long messages; the log is read with its lines joined.
  log=$(tr -s ' \n' ' ' <"$work/$name.log")
  if [ "$(cat "$work/$name.status")" = 0 ]; then
    fail "$name: the configure succeeded"
  elif [[ $log != *"korrin_generate_scalers: $expected"* ]]; then
    fail "$name: the configure's message lacks 'korrin_generate_scalers: $expected': $(cat "$work/$name.log")"
  elif [[ $log != *"CMakeLists.txt:"*"(korrin_generate_scalers)"* ]]; then
    fail "$name: the message does not name the call: $(cat "$work/$name.log")"
  fi
done

log_of() { tr -s ' \n' ' ' <"$work/$1.log"; }
[ "$(cat "$work/bogus_component.status")" != 0 ] || fail "bogus_component: find_package succeeded"
[[ $(log_of bogus_component) == *"KorrinScalers has no component bogus; its components are brenwick, talvorn, brenwick_fast, talvorn_fast, c_interface"* ]] \
  || fail "bogus_component: the message lacks the unknown component: $(cat "$work/bogus_component.log")"
for name in longer_component optional_component unused_files used_files; do
  [ "$(cat "$work/$name.status")" = 0 ] || fail "$name: the configure failed: $(cat "$work/$name.log")"
done
[[ $(log_of unused_files) == *"but no target of its directory has one of them among its sources"* ]] \
  || fail "unused_files: no warning that nothing makes the files: $(cat "$work/unused_files.log")"
[[ $(log_of used_files) != *"no build makes them"* ]] \
  || fail "used_files: a warning although a target lists the file: $(cat "$work/used_files.log")"

# What is no misuse: names that if() reads as false, and paths with spaces, quotes and non-ASCII
# letters, which are plain paths for Ninja and make alike; a second call of the same directory
# for another OPAQUE file, with names of 240 and 255 bytes (the most a file system takes) and a
# SECTION for its one assembler source; the longest time limit; variables of the caller's that
# look like the function's own (arg_LIBRARY, path_OPAQUE_C), which it must not take. Every file is
# written.
plain=(OPAQUE off OPAQUE_ASM 0 OPAQUE_C FALSE TRANSPARENT "a b/it's \"ü\".c"
       TRANSPARENT_ASM "%=+,@~.s" TRANSPARENT_C x-NOTFOUND)
call='korrin_generate_scalers('
for word in "${plain[@]}"; do call+=" \"${word//\"/\\\"}\""; done
long_c=$(printf 'c%.0s' {1..238}).c
long_s=$(printf 's%.0s' {1..253}).s
add_case plain "Unix Makefiles" '' "set(KORRIN_SCALERS_TIMEOUT 86400)
set(arg_LIBRARY leaked)
set(path_OPAQUE_C \"\${CMAKE_CURRENT_BINARY_DIR}/leaked.h\")
$call TARGET plain)
korrin_generate_scalers(OPAQUE $long_c OPAQUE_ASM $long_s SECTION .text TARGET long_names)"
tree=$work/plain/build
step "$CMAKE" -S "$work/plain" -B "$tree" -G "Unix Makefiles" "-DCMAKE_PREFIX_PATH=$prefix"
build "$tree"
"$BRENWICK" | cmp -s - "$tree/off" || fail "the file named off is not brenwick's output"
"$TALVORN" | cmp -s - "$tree/a b/it's \"ü\".c" || fail "the file with spaces, quotes and ü is not talvorn's output"
for name in 0 FALSE "%=+,@~.s" x-NOTFOUND; do
  [ -s "$tree/$name" ] || fail "the file named $name was not written"
done
"$BRENWICK" | cmp -s - "$tree/$long_c" || fail "the file with a name of 240 bytes is not brenwick's output"
[ "$(head -n 1 "$tree/$long_s")" = .text ] || fail "the assembler source with a name of 255 bytes does not start with .text"
no_temporaries "$tree" "names of 240 and 255 bytes"
grep -rqF -- "--timeout 86400 " "$tree/CMakeFiles" || fail "the longest time limit did not reach the step's command"
[ ! -e "$tree/leaked.h" ] || fail "a variable of the caller's passed for a file of the call"

finish "misuse"
