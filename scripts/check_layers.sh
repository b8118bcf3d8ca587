#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or of another folder of its own
# layer, naming the file and the line; and when the state of a transfer escapes its context (see
# the end). The layers, bottom to top, as the build adds them:
layers=(
    "settings"
    "base"
    "serial"
    "files"
    "protocol"
    "database"
    "app"
    "frontends/procedures"
    "frontends/console frontends/qt frontends/win32 terminal"
)
# Above them all, free to use any layer and each other: tests bench fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
        rank[$folder]=$i
    done
done

# The folder of a path: frontends/NAME for the front ends, else its first component.
folder_of() {
    case "$1" in
        frontends/*/*) local rest="${1#frontends/}"; echo "frontends/${rest%%/*}" ;;
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

status=0
while IFS= read -r source; do
    from=$(folder_of "$source")
    [ -n "${rank[$from]+set}" ] || continue
    while IFS=: read -r line header; do
        # A bare name is a header beside the file; anything else is named from the top.
        if [ -f "$(dirname "$source")/$header" ]; then
            target="$(dirname "$source")/$header"
        elif [ -f "$header" ]; then
            target="$header"
        else
            continue  # not ours (a system header in quotes, or a generated one)
        fi
        to=$(folder_of "$target")
        [ -n "${rank[$to]+set}" ] || continue
        if [ "$to" != "$from" ] && [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
            echo "$source:$line: includes $header, of $to, which is not below $from"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$source" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(git ls-files '*.cpp' '*.h')

# A transfer's state lives in its context (protocol/transfer_context.h), made by the command and
# passed down: the layers from base/ to app/ declare no variable of their own for the program to
# share, and below the commands nothing reads the loaded settings again.
context_layers=(base serial files protocol database app)
while IFS=: read -r file line text; do
    echo "$file:$line: a variable the whole program shares; it belongs in the transfer's context: $text"
    status=1
done < <(git grep -n -E '^[[:space:]]*extern[[:space:]]' -- "${context_layers[@]/%//*.h}" |
         grep -v -E 'extern[[:space:]]+(const|"C")[[:space:]]')
while IFS=: read -r file line _; do
    echo "$file:$line: reads the loaded settings; take what the transfer needs from its context"
    status=1
done < <(git grep -n -E '#[[:space:]]*include[[:space:]]*"settings/settings\.h"' -- base serial files protocol database)

# The front ends choose and show; they change no variable of a layer below them, the settings'
# included (their functions change those): no statement of theirs begins with such a variable
# and assigns to it, steps it or empties, fills or swaps it.
while IFS=: read -r _ _ declaration; do
    name=$(sed -E 's/.*[[:space:]]\**([a-z_]+)(\[[^]]*\])?;.*/\1/' <<<"$declaration")
    while IFS=: read -r file line text; do
        echo "$file:$line: changes $name, a variable of a lower layer: $text"
        status=1
    done < <(git grep -n -P "^\s*(\+\+|--)?$name\b[\w.\[\]()>-]*\s*([-+*/|&]?=(?!=)|\+\+|--|\.(clear|push_back|emplace_back|insert|erase|assign|swap)\()" -- \
                 'frontends/*.cpp' 'frontends/*.h' 'terminal/*.cpp' 'terminal/*.h')
done < <(git grep -n -E '^[[:space:]]*extern[[:space:]]' -- settings base serial files protocol database app |
         grep -v -E 'extern[[:space:]]+(const|"C")[[:space:]]')

# One name, one header: an include that names a header by its file name alone never has two to
# choose from.
while IFS= read -r name; do
    echo "header name used twice: $(git ls-files "*/$name" "$name" | paste -sd ' ')"
    status=1
done < <(git ls-files '*.h' | xargs -n1 basename | sort | uniq -d)

if [ "$status" -eq 0 ]; then
    echo "layers: every include points down, and a transfer's state stays in its context"
fi
exit "$status"
