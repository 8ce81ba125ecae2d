#!/usr/bin/env bash
# Installs what the test suite needs (Debian packages listed in tests/debian-packages.txt) when
# it is missing, waiting for apt's lock while another process holds it (up to
# KORRIN_APT_LOCK_WAIT seconds, 600 by default), then configures, builds and runs the whole
# suite with ctest.
set -euo pipefail
cd "$(dirname "$0")"

mapfile -t packages < <(grep -vE '^\s*(#|$)' tests/debian-packages.txt)
# One query for all of them: one per package took longer than some of the tests.
declare -A installed
while read -r package status; do
  if [ "$status" = "install ok installed" ]; then installed[$package]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null)
missing=()
for package in "${packages[@]}"; do
  [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "test.sh: installing missing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "test.sh: these Debian packages are missing: ${missing[*]}" >&2
    echo "test.sh: install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  . tests/support/apt_get_waiting.sh
  apt_get_waiting "${sudo[@]}" apt-get update
  apt_get_waiting "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$jobs}"
cmake --workflow --preset test --fresh
