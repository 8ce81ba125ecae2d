#!/usr/bin/env bash
# The page extractor (page_blocks.awk) on small pages: what it reads from a page written as the
# checks expect, and each way a page can go wrong that would let a block slip past the checks,
# which it must refuse with its reason (a renamed marker, two blocks of one name, a block without
# its closing fence, a marker not followed by a fence, a block without a marker: one indented by
# spaces or a tab, one in a quote, an HTML <pre> block).
#   page_blocks_test.sh <work folder>
set -u
work=$1
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../support/script_checks.sh"
. "$(dirname "$0")/page_blocks.sh"
export KORRIN_SOURCE_DIR=$work

# read_page <name>: the page on standard input, read for the block <name> (or for every block's
# name when <name> is empty): what it printed in $out, its status in $status, its message in
# $work/err.
read_page() {
  cat >"$work/page.md"
  if [ -n "$1" ]; then out=$(page_block page.md "$1" 2>"$work/err"); else out=$(page_block_names page.md 2>"$work/err"); fi
  status=$?
}

# reads <case> <name> <expected>: the page on standard input, read for <name>, gives <expected>.
reads() {
  read_page "$2"
  if [ $status -ne 0 ]; then
    fail "$1: refused: $(cat "$work/err")"
  elif [ "$out" != "$3" ]; then
    fail "$1: read [$out], not [$3]"
  fi
}

# refuses <case> <name> <reason>: the page on standard input, read for <name>, is refused, with
# <reason> in the message and nothing on standard output.
refuses() {
  read_page "$2"
  if [ $status -eq 0 ]; then
    fail "$1: accepted, reading [$out]"
  elif ! grep -qF -- "$3" "$work/err"; then
    fail "$1: refused without saying \"$3\": $(cat "$work/err")"
  elif [ -n "$out" ]; then
    fail "$1: refused, but printed [$out]"
  fi
}

reads "a block among prose, a list's text, a table and a quote" run 'echo one

echo two' <<'PAGE'
Some text, which names `<pre>` in passing.

- A list item,
    its lazy continuation,

  and a paragraph of the item.

| a | b |
|---|---|

> A quote,
>     its lazy continuation.

<!-- checked: run -->
```sh
echo one

echo two
```
PAGE

reads "a block inside a list item loses its fence's indentation" inside 'int x;
  int y;' <<'PAGE'
- The file:

  <!-- checked: inside -->
  ```c
  int x;
    int y;
  ```
PAGE

reads "the names of every block, in page order" '' 'first
second one' <<'PAGE'
<!-- checked: first -->
```sh
true
```

<!-- checked: second one -->
~~~
false
~~~
PAGE

refuses "a renamed marker" install 'no block is marked "install"' <<'PAGE'
<!-- checked: install it -->
```sh
make install
```
PAGE

refuses "two blocks of one name" run 'two blocks are marked "run" (lines 2 and 7)' <<'PAGE'
<!-- checked: run -->
```sh
true
```

<!-- checked: run -->
```sh
false
```
PAGE

refuses "the page's last block without its closing fence" run 'the block "run" has no closing fence' <<'PAGE'
<!-- checked: run -->
```sh
true
PAGE

refuses "a block without its closing fence, another block after it" run \
    'the block "run" has no closing fence before the marker on line 5' <<'PAGE'
<!-- checked: run -->
```sh
true

<!-- checked: next -->
```sh
false
```
PAGE

refuses "a block without its closing fence, another fence after it" run \
    'the block "run" has no closing fence before the fence on line 5' <<'PAGE'
<!-- checked: run -->
```sh
true

```c
int x;
```
PAGE

refuses "a marker with a blank line before its fence" run 'the marker "run" is not followed by a fence' <<'PAGE'
<!-- checked: run -->

```sh
true
```
PAGE

refuses "a marker followed by prose" '' 'the marker "run" is not followed by a fence' <<'PAGE'
<!-- checked: run -->
Run this.
PAGE

refuses "a marker on the page's last line" '' 'the marker "run" is not followed by a fence' <<'PAGE'
Text.
<!-- checked: run -->
PAGE

refuses "a marker without its spaces" '' 'a marker is written <!-- checked: <name> -->' <<'PAGE'
<!-- checked: run-->
```sh
true
```
PAGE

refuses "a marker whose name ends in a space" '' 'the marker "run " ends in a space' <<'PAGE'
<!-- checked: run  -->
```sh
true
```
PAGE

refuses "a fenced block without a marker" '' 'a block without a marker' <<'PAGE'
<!-- checked: run -->
```sh
true
```

```sh
rm -rf build
```
PAGE

refuses "an indented block" '' 'an indented block' <<'PAGE'
Build it:

    cmake --build build
PAGE

refuses "an indented block inside a list item" '' 'an indented block' <<'PAGE'
- Build it:

      cmake --build build
PAGE

refuses "a block indented by a tab" '' 'an indented block' <<PAGE
Build it:

$(printf '\t')cmake --build build
PAGE

refuses "a fenced block inside a quote" '' 'a block inside a quote' <<'PAGE'
> Build it:
>
> ```sh
> cmake --build build
> ```
PAGE

refuses "an indented block inside a quote" '' 'a block inside a quote' <<'PAGE'
> Build it:
>
>     cmake --build build
PAGE

refuses "an HTML pre block" '' 'an HTML <pre> block' <<'PAGE'
Build it:

<PRE>
cmake --build build
</pre>
PAGE

refuses "an empty block" '' 'the block "run" is empty' <<'PAGE'
<!-- checked: run -->
```sh

```
PAGE

refuses "a closing fence indented unlike its opening fence" '' 'is indented by 0 spaces, its opening fence by 2' <<'PAGE'
- Run:
  <!-- checked: run -->
  ```sh
  true
```
PAGE

refuses "a block's line indented less than its fence" '' 'indented less than its fence' <<'PAGE'
1. Configure, then build:

   <!-- checked: build -->
   ```sh
   cmake -B build
  cmake --build build
   ```
PAGE

# A wrong page fails every read of it, not only a read of the wrong block.
refuses "a good block on a page with an unmarked one" good 'a block without a marker' <<'PAGE'
<!-- checked: good -->
```sh
true
```

```sh
false
```
PAGE

# Every block read is recorded for the check that each block of every page is read by a test.
KORRIN_BLOCKS_READ=$work/read reads "a block read while reads are recorded" run true <<'PAGE'
<!-- checked: run -->
```sh
true
```
PAGE
[ "$(cat "$work/read" 2>/dev/null)" = "page.md	run" ] || fail "the read was not recorded"

finish "page blocks"
