#!/usr/bin/env bash
# Completes command lines with the generated varnel-cli completion, as bash
# does on TAB (with bash-completion's helpers where they are installed), and
# checks what is offered.
#
#   test-completion.sh COMPLETION-FILE VARNEL-CLI
set -uo pipefail
export LC_ALL=C
completion=$(realpath "$1")
program=$(realpath "$2")
[ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion
. "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch song.mp3 ./-odd.mp3 cover.jpg

# The words offered for LINE, the cursor at its end, one a line, sorted.
offered() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _varnel_cli varnel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

failures=0
# NAME | LINE | the words offered, exactly ("" for none)
while IFS='|' read -r name line expected; do
  got=$(offered "$line" | paste -sd ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: '$line' offered '$got', not '$expected'"
    failures=$((failures + 1))
  fi
done <<'CASES'
modes of a command of several forms|varnel-cli cover |--help export remove set
modes by prefix|varnel-cli m3u i|import
options of a mode|varnel-cli cover set --|-- --description --help --quiet --recursive --type
options of a command of one form|varnel-cli remove -|-- --help --quiet --recursive --v1 --v2 -0
an option given once is not offered again|varnel-cli rename --mask %1 -q --|-- --dry-run --help --no-journal --recursive --replace --track-format
a form without a mode beside one with|varnel-cli rename --|-- --dry-run --help --mask --no-journal --quiet --recursive --replace --track-format --undo
the mode of that form|varnel-cli rename --undo -|-- --help --quiet
a repeating option is offered again|varnel-cli set --v1 Title=A --v|--v1 --v2
an option's choices|varnel-cli rename --track-format |X XX XXX
an option's free text gets nothing|varnel-cli rename --mask |
operands are files|varnel-cli info s|song.mp3
after -- a dash starts a file|varnel-cli info -- -|-odd.mp3
the mode word is no option's argument|varnel-cli cover set |-odd.mp3 cover.jpg song.mp3
a global option's choices|varnel-cli --legacy-encoding b|big5
commands after a global option|varnel-cli --legacy-encoding big5 re|redo remove rename
commands after a global option with =|varnel-cli --legacy-encoding=auto in|info
a command's options after a global option|varnel-cli --legacy-encoding gbk remove -|-- --help --quiet --recursive --v1 --v2 -0
commands after a global switch|varnel-cli -q --legacy-encoding big5 re|redo remove rename
--quiet given before the command is not offered again|varnel-cli --quiet remove -|-- --help --recursive --v1 --v2 -0
modes after a global option|varnel-cli --legacy-encoding gbk cover |--help export remove set
the global switch that keeps the file's time|varnel-cli --ke|--keep-time
commands after --keep-time|varnel-cli --keep-time -q re|redo remove rename
CASES

# The first word: every command of the table, and the program's options.
commands=$("$program" --command-table | awk -F '\t' '$1 == "command" { print $2 }' | sort | paste -sd ' ')
globals=$("$program" --command-table | awk -F '\t' '$1 == "global" { print $2 }' | sort | paste -sd ' ')
[ -n "$globals" ] || { echo "FAIL the table names no global option"; failures=$((failures + 1)); }
expected=$(printf '%s\n' $commands $globals --help --version | sort | paste -sd ' ')
got=$(offered "varnel-cli " | paste -sd ' ')
if [ "$got" != "$expected" ]; then
  echo "FAIL the commands: offered '$got', not '$expected'"
  failures=$((failures + 1))
fi
for command in info set rename m3u cover; do
  [[ " $got " == *" $command "* ]] || { echo "FAIL the commands lack $command"; failures=$((failures + 1)); }
done
exit $((failures > 0))
