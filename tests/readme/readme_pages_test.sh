#!/usr/bin/env bash
# Every page beside the code (page_blocks.sh lists them): its code blocks each marked once,
# fenced and closed, and each read by one of the tests that run or check them (they record what
# they read); and every link to a file of the tree, and to a heading of a page, leads somewhere.
#   readme_pages_test.sh <file of blocks read>...
# Environment: KORRIN_SOURCE_DIR.
set -u
here=$(dirname "$0")
. "$here/../support/script_checks.sh"
. "$here/page_blocks.sh"

read_blocks=$(cat "$@" 2>/dev/null | LC_ALL=C sort -u)

# anchors <page>: the anchor of each heading of the page, one a line, as a link names it:
# lower case, without punctuation, spaces as hyphens.
anchors() {
  awk '/^ *(```|~~~)/ { fenced = !fenced; next }
       !fenced && /^#+ / { sub(/^#+ +/, ""); $0 = tolower($0); gsub(/[^a-z0-9 _-]/, "")
                           gsub(/ /, "-"); print }' "$KORRIN_SOURCE_DIR/$1"
}

# links <page>: every link of the page outside its code blocks, line number and target, one a
# line.
links() {
  awk '/^ *(```|~~~)/ { fenced = !fenced; next }
       fenced { next }
       { line = $0
         while (match(line, /\]\([^)]*\)/)) {
           print NR "\t" substr(line, RSTART + 2, RLENGTH - 3)
           line = substr(line, RSTART + RLENGTH)
         } }' "$KORRIN_SOURCE_DIR/$1"
}

mapfile -t all_pages < <(pages)
[ ${#all_pages[@]} -gt 0 ] || fail "no page found in $KORRIN_SOURCE_DIR"
for page in "${all_pages[@]}"; do
  if ! names=$(page_block_names "$page"); then
    fail "$page: its blocks cannot be told apart (above)"
    continue
  fi
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    grep -qxF -- "$page	$name" <<<"$read_blocks" ||
      fail "$page: no test runs or checks the block \"$name\" (tests/readme reads a block by its name)"
  done <<<"$names"

  folder=$(dirname "$page")
  while IFS=$'\t' read -r line target; do
    [ -n "$target" ] || continue
    case $target in http://* | https://* | mailto:*) continue ;; esac
    file=${target%%#*}
    anchor=
    [[ $target == *#* ]] && anchor=${target#*#}
    if [ -z "$file" ]; then
      file=$page
    else
      file=$(realpath -m --relative-to="$KORRIN_SOURCE_DIR" "$KORRIN_SOURCE_DIR/$folder/$file")
    fi
    if [ ! -e "$KORRIN_SOURCE_DIR/$file" ]; then
      fail "$page:$line: the link $target leads to no file of the tree"
    elif [ -n "$anchor" ] && [[ $file == *.md ]] && ! anchors "$file" | grep -qxF -- "$anchor"; then
      fail "$page:$line: the link $target leads to no heading of $file"
    fi
  done < <(links "$page")
done

finish "pages"
