#!/usr/bin/env bash
# Fails when a folder of src/ includes a folder to its right in the order of layers:
#   platform <- model <- imaging <- monitor <- stage, timeline <- playback <- output, script, print
#   <- app, cli
# Folders that share a place (stage and timeline, say) may not include each other either.
# Usage: tests/layers_test.sh [SRC_FOLDER]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

declare -A place=([platform]=0 [model]=1 [imaging]=2 [monitor]=3 [stage]=4 [timeline]=4
                  [playback]=5 [output]=6 [script]=6 [print]=6 [app]=7 [cli]=7)

failures=0
while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/^[^"]*"([^"/]+)\/.*/\1/' <<<"${line#*:}")
    folder=${file#"$src"/}
    folder=${folder%%/*}
    if [[ -z ${place[$folder]+set} ]]; then
        echo "$file: folder $folder has no place in the order of layers"
        failures=$((failures + 1))
    elif [[ -z ${place[$target]+set} ]]; then
        echo "$file: includes $target/, which has no place in the order of layers"
        failures=$((failures + 1))
    elif [[ $target != "$folder" && ${place[$target]} -ge ${place[$folder]} ]]; then
        echo "$file: $folder includes $target/, which is not below it"
        failures=$((failures + 1))
    fi
done < <(grep -rE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"[^"/]+/' "$src")

if ((failures > 0)); then
    echo "$failures upward includes"
    exit 1
fi
echo "every include runs down the layers"
