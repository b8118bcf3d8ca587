#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or of another folder of its own
# layer, naming the file and the line. The layers, bottom to top, as the build adds them:
layers=(
    "settings"
    "base"
    "serial"
    "files"
    "protocol"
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

if [ "$status" -eq 0 ]; then
    echo "layers: every include points down"
fi
exit "$status"
