# The completion function; _varnel_cli_table, printed by varnel-cli
# --command-table, comes before it: one record a line, fields separated by
# tabs, "-" for an empty field:
#   command NAME
#   form    NAME MODE OPERANDS
#   option  NAME MODE OPTION ARGUMENT CHOICES REPEATS
#   global  OPTION ARGUMENT CHOICES

_varnel_cli() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n =: || return
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${words[cword]-}
        prev=${words[cword - 1]-}
    fi
    local kind name mode option argument choices repeats switch

    # Global options come before the command's name: skip them (a switch,
    # NAME or =NAME), offering a global's choices when the cursor is on its
    # argument.
    local base=1 globals= takes
    while IFS=$'\t' read -r kind name argument choices; do
        [[ $kind == global ]] && globals+=" $name"
    done <<<"$_varnel_cli_table"
    while ((base < cword)) && [[ " $globals " == *" ${words[base]%%=*} "* ]]; do
        if [[ ${words[base]} == *=* ]]; then
            ((base++))
            continue
        fi
        takes=-
        switch=0
        while IFS=$'\t' read -r kind name argument choices; do
            [[ $kind == global && $name == "${words[base]}" ]] || continue
            takes=$choices
            [[ $argument == - && $choices == - ]] && switch=1
        done <<<"$_varnel_cli_table"
        if ((switch)); then
            ((base++))
            continue
        fi
        if ((base + 1 == cword)); then
            COMPREPLY=()
            [[ $takes != - ]] && mapfile -t COMPREPLY < <(compgen -W "${takes//|/ }" -- "$cur")
            return
        fi
        ((base += 2))
    done
    local command=${words[base]-} form=- start=$((base + 1)) modes= candidates=

    if ((cword == base)); then
        while IFS=$'\t' read -r kind name _; do
            [[ $kind == command ]] && candidates+=" $name"
        done <<<"$_varnel_cli_table"
        mapfile -t COMPREPLY < <(compgen -W "$candidates$globals --help --version" -- "$cur")
        return
    fi

    # A command of several forms names one in its second word; a form
    # without a mode word (rename beside rename --undo) is taken when the
    # second word names none.
    local fallback=0
    while IFS=$'\t' read -r kind name mode _; do
        [[ $kind == form && $name == "$command" ]] || continue
        if [[ $mode != - ]]; then
            # Forms of one mode word (cover export, cover export --to) offer it once.
            [[ " $modes " == *" $mode "* ]] || modes+=" $mode"
        else
            fallback=1
        fi
    done <<<"$_varnel_cli_table"
    if [[ -n $modes ]]; then
        if ((cword == base + 1 && !fallback)); then
            mapfile -t COMPREPLY < <(compgen -W "$modes --help" -- "$cur")
            return
        fi
        if ((cword == base + 1)); then
            candidates+=" $modes"
        elif ((!fallback)) || [[ " $modes " == *" ${words[base + 1]} "* ]]; then
            form=${words[base + 1]}
            start=$((base + 2))
        fi
    fi

    # After "--" every word is a file; before it, an option given once is
    # not offered again unless it repeats.
    local ended=0 given=" " i
    for ((i = start; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            ended=1
            break
        fi
        given+="${words[i]} "
    done
    if ((!ended)); then
        while IFS=$'\t' read -r kind name mode option argument choices repeats; do
            [[ $kind == option && $name == "$command" && $mode == "$form" ]] || continue
            if ((cword - 1 >= start)) && [[ $prev == "$option" && ($argument != - || $choices != -) ]]; then
                # The option's argument: its choices, or free text.
                COMPREPLY=()
                [[ $choices != - ]] && mapfile -t COMPREPLY < <(compgen -W "${choices//|/ }" -- "$cur")
                return
            fi
            [[ $repeats == 1 || $given != *" $option "* ]] && candidates+=" $option"
        done <<<"$_varnel_cli_table"
        # Every command takes --quiet (-q), before its name or among its options.
        local before=" ${words[*]:1:cword-1} "
        [[ $before == *" --quiet "* || $before == *" -q "* ]] || candidates+=" --quiet"
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$candidates --help --" -- "$cur")
            return
        fi
    fi

    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
} && complete -F _varnel_cli varnel-cli
