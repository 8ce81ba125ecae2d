# Sourced by the page checks: the code blocks of the pages beside the code (README.md, the guides
# in docs/, CONTRIBUTING.md, the examples' READMEs), read by page_blocks.awk, which refuses a page
# whose blocks are not each marked once, fenced and closed.
page_blocks_awk=$(dirname "${BASH_SOURCE[0]}")/page_blocks.awk

# page_block <page> <name>: prints the block of that name on the page (a path from
# KORRIN_SOURCE_DIR), or fails, saying why. When KORRIN_BLOCKS_READ names a file, a line
# "<page> <tab> <name>" is added to it: the page check requires every block to be read by a test.
page_block() {
  awk -v want="$2" -f "$page_blocks_awk" "$KORRIN_SOURCE_DIR/$1" || return 1
  if [ -n "${KORRIN_BLOCKS_READ:-}" ]; then printf '%s\t%s\n' "$1" "$2" >>"$KORRIN_BLOCKS_READ"; fi
}

# page_block_names <page>: the names of every block on the page, one a line, or fails.
page_block_names() {
  awk -f "$page_blocks_awk" "$KORRIN_SOURCE_DIR/$1"
}

# pages: every page of the source tree that shows a user blocks, one path a line: every .md file
# but the pages the cost and geometry report writes into docs/ (tests/report checks those) and
# those in build folders.
pages() {
  (cd "$KORRIN_SOURCE_DIR" && find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -name '*.md' \
     ! -path './docs/scaler-*' -print | sed 's|^\./||' | LC_ALL=C sort)
}
