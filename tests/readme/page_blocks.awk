# Reads the code blocks of one page (README.md, a guide in docs/, an example's README) the way
# the suite's checks need them, and refuses a page whose blocks the suite could not tell apart:
# every code block is a fenced block right after a line `<!-- checked: <name> -->`, where the
# name says what the block is and no other block of the page has it.
#   awk -v want=<name> -f page_blocks.awk <page>   prints that block (its fence's indentation
#                                                  taken off, for a block inside a list item)
#   awk -f page_blocks.awk <page>                  prints the name of every block, one a line
# Either way the whole page is checked first, and nothing is printed but the reasons when it is
# wrong: a block without a marker (an indented block included, by spaces or by tabs: it has no
# fence to mark), a block inside a quote (the suite reads none there), an HTML <pre> block, a
# marker not on the line right before a fence, a marker written another way, two blocks of one
# name, an empty block, a fence that is not closed or closed at another indentation, and, with
# want, no block of that name. A fence opening or a marker inside a block is taken as the sign
# of a missing closing fence: no page shows a fence inside a fence.

function complain(line, why) {
  print "page check: " FILENAME ":" line ": " why > "/dev/stderr"
  ++errors
}

# The block being read, as a message names it.
function this_block() {
  return name != "" ? "the block \"" name "\"" : "the block on line " opened
}

function indentation(text) {
  match(text, /^ */)
  return RLENGTH
}

# The column a line's text starts at, a tab taking it to the next multiple of 4, as Markdown
# reads an indented block.
function columns(text,    i, column, c) {
  column = 0
  for (i = 1; i <= length(text); ++i) {
    c = substr(text, i, 1)
    if (c == " ") ++column
    else if (c == "\t") column += 4 - column % 4
    else break
  }
  return column
}

# An HTML <pre> block starts on a line of its own, indented by at most 3 spaces.
function opens_pre(text) {
  return tolower(text) ~ /^ ? ? ?<pre([ \t>]|$)/
}

BEGIN { state = "text"; blank_before = 1; list_indent = 0; in_quote = 0 }

state == "fenced" {
  if ($0 ~ /^ *(```|~~~)/) {
    fence_indent = indentation($0)
    rest = substr($0, fence_indent + 1)
    if (rest ~ /^(```+|~~~+) *$/ && substr(rest, 1, 1) == substr(fence, 1, 1) &&
        length(rest) >= length(fence)) {
      if (fence_indent != indent)
        complain(NR, "the closing fence of " this_block() " is indented by " fence_indent \
                 " spaces, its opening fence by " indent)
      if (!content) complain(opened, this_block() " is empty")
      state = "text"
      blank_before = 0
      next
    }
    complain(opened, this_block() " has no closing fence before the fence on line " NR)
    state = "text"  # what follows is read as the page's next block
  } else if ($0 ~ /^ *<!-- *checked/) {
    complain(opened, this_block() " has no closing fence before the marker on line " NR)
    state = "text"
  } else {
    line = $0
    if (line !~ /^ *$/) {
      content = 1
      if (indentation(line) < indent)
        complain(NR, "a line of " this_block() " is indented less than its fence")
      else
        line = substr(line, indent + 1)
    } else {
      line = ""
    }
    if (want != "" && name == want) wanted[++wanted_lines] = line
    next
  }
}

# Outside a block: markers, fences and indented blocks.
{
  if ($0 ~ /^ *<!-- checked: [^ ].* -->$/ && $0 !~ /-->.*-->/) {
    if (marker != "") complain(marker_line, "the marker \"" marker "\" is not followed by a fence")
    marker = $0
    sub(/^ *<!-- checked: /, "", marker)
    sub(/ -->$/, "", marker)
    if (marker ~ / $/) complain(NR, "the marker \"" marker "\" ends in a space")
    marker_line = NR
    blank_before = 0
    next
  }
  if ($0 ~ /^ *<!-- *checked/) {
    complain(NR, "a marker is written <!-- checked: <name> --> on a line of its own: " $0)
    next
  }
  if ($0 ~ /^ *(```|~~~)/) {
    indent = indentation($0)
    fence = substr($0, indent + 1)
    match(fence, /^(```+|~~~+)/)
    fence = substr(fence, 1, RLENGTH)
    opened = NR
    content = 0
    state = "fenced"
    if (marker == "") {
      name = ""
      complain(NR, "a block without a marker: the suite runs or checks every block, which it " \
               "finds by the line <!-- checked: <name> --> right before the fence")
    } else {
      name = marker
      if (name in line_of)
        complain(NR, "two blocks are marked \"" name "\" (lines " line_of[name] " and " NR ")")
      else
        line_of[name] = NR
      names[++name_count] = name
      marker = ""
    }
    next
  }
  if (marker != "") {
    complain(marker_line, "the marker \"" marker "\" is not followed by a fence")
    marker = ""
  }
  # A quote: its text is what follows its markers; a fence or an indented block there is a
  # block the suite would not read.
  if ($0 ~ /^ ? ? ?>/) {
    quoted = $0
    while (match(quoted, /^ ? ? ?> ?/)) quoted = substr(quoted, RLENGTH + 1)
    if (!in_quote) quote_blank_before = 1
    in_quote = 1
    indented = quote_blank_before && quoted !~ /^[ \t]*$/ && columns(quoted) >= 4
    if (quoted ~ /^ *(```|~~~)/ || indented)
      complain(NR, "a block inside a quote: write it outside the quote, as a fenced block after a " \
               "marker <!-- checked: <name> -->, so that the suite finds it")
    else if (opens_pre(quoted))
      complain(NR, "an HTML <pre> block: write it as a fenced block after a marker " \
               "<!-- checked: <name> -->, so that the suite finds it")
    quote_blank_before = quoted ~ /^[ \t]*$/
    blank_before = 0
    next
  }
  in_quote = 0
  if (opens_pre($0)) {
    complain(NR, "an HTML <pre> block: write it as a fenced block after a marker " \
             "<!-- checked: <name> -->, so that the suite finds it")
    blank_before = 0
    next
  }
  if ($0 ~ /^[ \t]*$/) { blank_before = 1; next }
  # A list item's text and what continues it are indented by the item's marker; a block inside
  # the item is indented four more.
  if (match($0, /^ *([-*+]|[0-9]+[.)]) +/)) {
    list_indent = RLENGTH
  } else if (blank_before && columns($0) >= list_indent + 4) {
    complain(NR, "an indented block: write it as a fenced block after a marker " \
             "<!-- checked: <name> -->, so that the suite finds it")
  } else if (blank_before && columns($0) < list_indent) {
    list_indent = columns($0)
  }
  blank_before = 0
}

END {
  if (state == "fenced") complain(opened, this_block() " has no closing fence")
  if (marker != "") complain(marker_line, "the marker \"" marker "\" is not followed by a fence")
  if (want != "" && !(want in line_of)) complain(NR, "no block is marked \"" want "\"")
  if (errors) exit 1
  if (want != "") {
    for (i = 1; i <= wanted_lines; ++i) print wanted[i]
  } else {
    for (i = 1; i <= name_count; ++i) print names[i]
  }
}
