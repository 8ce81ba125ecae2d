# Sourced by the test scripts. Checks count their failures and the script reports them all at
# the end; a step that later checks build on stops the script at once, with its output.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# step <command>...: runs it with its output in $work/step.log, shown only when it fails.
step() {
  if ! "$@" >"$work/step.log" 2>&1; then
    cat "$work/step.log"
    echo "FAIL: $*"
    exit 1
  fi
}

# finish <what>: the closing line and the exit status.
finish() {
  if [ "$failures" -eq 0 ]; then echo "$1: all checks passed"; fi
  exit $((failures != 0))
}
