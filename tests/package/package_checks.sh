# Sourced by the package tests after script_checks.sh: an installed prefix, the consumer project
# (tests/package/consumer) and checks on the six files it writes.
# Environment: CMAKE, KORRIN_SOURCE_DIR, KORRIN_BUILD_DIR, KORRIN_VERSION (the project's), BRENWICK
# and TALVORN.
scaler_files=(opaque_scalers.c opaque_scalers.s opaque_scalers.h
              transparent_scalers.c transparent_scalers.s transparent_scalers_data.c)

# install_prefix <prefix>: this build's programs and package, installed there.
install_prefix() { step "$CMAKE" --install "$KORRIN_BUILD_DIR" --prefix "$1"; }

# start_work <work folder>: the test's folder, $work, made anew and empty.
start_work() {
  work=$1
  rm -rf "$work"
  mkdir -p "$work"
}

# start_package_test <work folder>: start_work, then this build installed into $work/prefix,
# which $prefix names.
start_package_test() {
  start_work "$1"
  prefix=$work/prefix
  install_prefix "$prefix"
}

# configure <build folder> <prefix> [cmake arguments]: the consumer with the installed package of
# this version, for the generator in $generator (Ninja unless set).
configure() {
  step "$CMAKE" -S "$KORRIN_SOURCE_DIR/tests/package/consumer" -B "$1" -G "${generator:-Ninja}" \
    "-DCMAKE_PREFIX_PATH=$2" "-DKORRIN_SCALERS_VERSION=$KORRIN_VERSION" "${@:3}"
}

# build <build folder>: succeeds or fails the script with the build's output; the output is kept
# in $work/build.log either way. It runs $jobs jobs (4 unless set).
build() {
  if ! "$CMAKE" --build "$1" -j "${jobs:-4}" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: the build in $1 failed"
    exit 1
  fi
}

# build_fails <build folder> <what> [<build tool arguments>]: the build must fail; its output is
# in $work/build.log.
build_fails() {
  if "$CMAKE" --build "$1" -j 4 ${3:+-- "${@:3}"} >"$work/build.log" 2>&1; then
    fail "$2: the build succeeded"
    return 1
  fi
}

# log_has <what> <text>...: each text, taken literally, is in $work/build.log, read with its
# lines joined by single spaces (CMake wraps long messages and indents them).
log_has() {
  local what=$1 text log
  shift
  log=$(tr -s ' \n' ' ' <"$work/build.log")
  for text in "$@"; do
    [[ $log == *"$text"* ]] || fail "$what: the build log lacks '$text': $(cat "$work/build.log")"
  done
}

# make_reference <scaler folder> <reference folder>: keeps a good build's six files, after
# checking that both generated files are what the programs write now.
make_reference() {
  mkdir -p "$2"
  "$BRENWICK" | cmp -s - "$1/opaque_scalers.c" || fail "opaque_scalers.c is not brenwick's output"
  "$TALVORN" | cmp -s - "$1/transparent_scalers.c" || fail "transparent_scalers.c is not talvorn's output"
  local file
  for file in "${scaler_files[@]}"; do cp -p "$1/$file" "$2/$file"; done
}

# same_files <reference folder> <folder> <what>: the six files are there and equal the reference.
same_files() {
  local file
  for file in "${scaler_files[@]}"; do
    cmp -s "$1/$file" "$2/$file" || fail "$3: $file differs from what the programs write"
  done
}

# time_stamps <file>...: the files' modification times, to the nanosecond.
time_stamps() { stat -c '%n %.9Y' "$@"; }

# no_temporaries <folder> <what>: no temporary file is left there (a planted link may be).
no_temporaries() {
  local left
  left=$(find "$1" -name '*.tmp' ! -type l)
  [ -z "$left" ] || fail "$2: temporary files left: $left"
}
