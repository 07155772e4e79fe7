#!/usr/bin/env bash
# Writes varnel-cli's bash completion: the program's own command table
# (varnel-cli --command-table), followed by the completion function that
# reads it. A new command or option thus completes after the next build.
#
#   gen-bash-completion.sh VARNEL-CLI FUNCTION.bash > varnel-cli
set -euo pipefail
program=$1
function=$2
table=$("$program" --command-table)
cat <<EOF2
# bash completion for varnel-cli.
# Written by the build from \`varnel-cli --command-table\`; do not edit.

_varnel_cli_table='${table//\'/\'\\\'\'}'

EOF2
cat "$function"
