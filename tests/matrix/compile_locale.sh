#!/usr/bin/env bash
# Sees to the second locale of the environment checks, de_DE.UTF-8 (one with a decimal comma):
# Debian's locales-all installs it precompiled (tests/debian-packages.txt). On a host without that
# package it is compiled into a directory of the suite's own, which needs no root, and both
# programs' checks load it from there (LOCPATH), so it is compiled once. The installed one is
# found through LOCPATH too: glibc falls back to its own folder for a locale the path lacks.
#   compile_locale.sh <directory>
set -u
locales=$1
rm -rf "$locales"
mkdir -p "$locales"
if [ "$(LOCPATH=$locales LC_ALL=de_DE.UTF-8 locale decimal_point 2>/dev/null)" = "," ]; then
  echo "de_DE.UTF-8 is installed"
  exit 0
fi
if ! localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >"$locales/localedef.log" 2>&1; then
  echo "FAIL: could not compile the locale de_DE.UTF-8 (Debian package locales):"
  tail -n 5 "$locales/localedef.log"
  exit 1
fi
decimal_point=$(LOCPATH=$locales LC_ALL=de_DE.UTF-8 locale decimal_point 2>&1)
if [ "$decimal_point" != "," ]; then
  echo "FAIL: the compiled locale de_DE.UTF-8 does not load: $decimal_point"
  exit 1
fi
echo "de_DE.UTF-8 compiled into $locales"
