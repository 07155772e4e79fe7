#!/usr/bin/env bash
# Writes a program's manual page from its own --help and --version, so that
# the page says what the program says and a new command or option reaches it
# with the next build.
#
#   help-to-man.sh [--commands] PROGRAM SUMMARY EXTRA.roff > PAGE.1
#
# With --commands the program prints its command table (varnel-cli
# --command-table), and the page gets a COMMANDS section of each command's
# --help after the first paragraph of the general help; else the whole --help
# becomes the DESCRIPTION. EXTRA.roff (the sections the help does not hold,
# such as EXIT STATUS and SEE ALSO) ends the page.
# The help's layout is read as the programs write it: "Usage: " and lines
# indented by seven spaces are the synopsis, lines indented less are kept on
# lines of their own, "Examples:" starts the examples.
set -euo pipefail
commands=0
if [ "$1" = --commands ]; then commands=1; shift; fi
program=$1
summary=$2
extra=$3
name=$(basename "$program")
# The awk programs read to the end: one that stopped early would make the
# program die of SIGPIPE, which pipefail turns into a failed build.
version=$("$program" --version | awk 'NR == 1 { print $NF }')
date=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d)

# One block of help text (stdin) as man source. $1 is the section the
# synopsis goes under: "SH" for the page's own SYNOPSIS, "SS" for a command,
# titled $2. The help is wrapped to 79 columns and the page is narrower, so
# lines are joined again where the help wrapped them: an indented line
# continues the one before when it is indented deeper (unless that one ends
# with ":", a list's heading) or as deep after a ",", else it is an item of
# its own; a heading's items are indented under it, and a heading that
# starts its line after a full stop starts a line of the page too.
format_block() {
  awk -v heading="$1" -v title="$2" -v prog="$name" '
    function escape(text) {
      gsub(/\\/, "\\e", text)
      gsub(/-/, "\\-", text)
      return text
    }
    # A roff line must not start with a control character.
    function line(text) { print (text ~ /^[.\047]/ ? "\\&" : "") text }
    function indent_of(text) { match(text, /^ */); return RLENGTH }
    function strip(text) { sub(/^ +/, "", text); return text }
    function flush_form() {
      if (form != "") { print ".HP 4"; line(escape(form)) }
      form = ""
    }
    function indent_to(k) {
      while (depth > 0 && stack[depth] > k) { print ".RE"; depth-- }
      if ((depth == 0 ? 0 : stack[depth]) < k) {
        print ".RS " (k - (depth == 0 ? 0 : stack[depth])) "n"
        stack[++depth] = k
      }
    }
    { lines[++count] = $0 }
    END {
      i = 1
      if (lines[1] ~ /^Usage: /) {
        if (heading == "SH") print ".SH SYNOPSIS"; else print ".SS \"" escape(title) "\""
        print ".PD 0"
        form = substr(lines[1], 8)
        for (i = 2; i <= count && lines[i] ~ /^       /; i++) {
          text = strip(lines[i])
          if (substr(text, 1, length(prog) + 1) == prog " ") { flush_form(); form = text }
          else form = form " " text
        }
        flush_form()
        print ".PD"
      }
      print (heading == "SH" ? ".SH DESCRIPTION" : ".PP")
      depth = 0; previous = ""
      for (; i <= count; i++) {
        text = lines[i]; k = indent_of(text)
        if (text == "Examples:") { indent_to(0); print ".PP"; print "Examples:"; previous = text; continue }
        if (k == 0) {
          heads = i < count && text ~ /:$/ && indent_of(lines[i + 1]) > 0 && (previous == "" || previous ~ /[.:]$/)
          if (depth > 0 || heads) print ".br"
          indent_to(0)
        } else {
          pk = indent_of(previous)
          continues = previous != "" && pk > 0 && ((k > pk && previous !~ /:$/) || (k == pk && previous ~ /,$/))
          if (!continues) { print ".br"; indent_to(k) }
        }
        line(escape(strip(text)))
        previous = text
      }
      indent_to(0)
    }
  '
}

cat <<EOF
.TH $(echo "$name" | tr a-z A-Z | sed 's/-/\\-/g') 1 "$date" "Varnel $version" "User Commands"
.nh
.ad l
.SH NAME
$(echo "$name" | sed 's/-/\\-/g') \\- $summary
EOF

if [ $commands = 1 ]; then
  table=$("$program" --command-table)
  "$program" --help | awk 'NF == 0 { done = 1 } !done { print }' | format_block SH ""
  echo ".SH COMMANDS"
  for command in $(printf '%s\n' "$table" | awk -F '\t' '$1 == "command" { print $2 }'); do
    "$program" "$command" --help | format_block SS "$name $command"
  done
else
  "$program" --help | format_block SH ""
fi

cat "$extra"
