# Sourced by the README checks: the code blocks of README.md that the suite runs or writes.
# A checked block is a fenced block right after a line `<!-- checked: <name> -->`; the name says
# what the block is (a file of the walkthrough, the commands of one step), and no two blocks
# share a name.

# readme_block <readme> <name>: prints the block's lines, without the fence and with the
# indentation of its fence taken off (a block inside a list item is indented). Fails, saying
# why, when the name marks no block, marks several, or is not followed by a fence.
readme_block() {
  awk -v name="$2" -v readme="$1" '
    function complain(why) { print "README check: " readme ": " why > "/dev/stderr"; bad = 1; exit 1 }
    $0 ~ /^ *<!-- checked: / {
      marker = $0
      sub(/^ *<!-- checked: /, "", marker)
      sub(/ -->$/, "", marker)
      if (marker == name) { ++marks; state = (marks == 1) ? "marked" : state; next }
    }
    state == "marked" {
      if (match($0, /^ *```/) == 0) complain("the block \"" name "\" does not follow its marker")
      indent = RLENGTH - 3
      state = "inside"
      next
    }
    state == "inside" {
      if ($0 ~ /^ *```$/) { state = "done"; next }
      line = $0
      if (substr(line, 1, indent) ~ /^ *$/) line = substr(line, indent + 1)
      print line
    }
    END {
      if (bad) exit 1
      if (marks == 0) complain("no block is marked \"" name "\"")
      if (marks > 1) complain(marks " blocks are marked \"" name "\"")
      if (state != "done") complain("the block \"" name "\" has no closing fence")
    }' "$1"
}
