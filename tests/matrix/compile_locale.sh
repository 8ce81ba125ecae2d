#!/usr/bin/env bash
# Compiles the second locale of the environment checks, de_DE.UTF-8 (one with a decimal comma),
# into a directory of the suite's own: a fresh Debian host has generated none beyond C.UTF-8,
# and this needs no root. Both programs' checks load it from there, so it is compiled once.
#   compile_locale.sh <directory>
set -u
locales=$1
rm -rf "$locales"
mkdir -p "$locales"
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
