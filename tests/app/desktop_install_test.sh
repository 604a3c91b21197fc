#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the desktop finds what it needs there:
# both programs, a valid launcher entry, well-formed file types for .shw and .set, the icon.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/kestrel bin/kestrel-cli share/applications/kestrel.desktop \
    share/mime/packages/kestrel.xml share/icons/hicolor/scalable/apps/kestrel.svg; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$prefix/bin/kestrel" ] || { echo "kestrel is not executable"; exit 1; }

desktop-file-validate "$prefix/share/applications/kestrel.desktop"
xmllint --noout "$prefix/share/mime/packages/kestrel.xml" \
  "$prefix/share/icons/hicolor/scalable/apps/kestrel.svg"

# Each type the launcher claims is declared, with the extension that names it.
mime=$prefix/share/mime/packages/kestrel.xml
for pair in application/x-kestrel-show:'*.shw' application/x-kestrel-set:'*.set'; do
  type=${pair%%:*}
  glob=${pair#*:}
  found=$(xmllint --xpath "string(//*[local-name()='mime-type'][@type='$type']/*[local-name()='glob']/@pattern)" "$mime")
  [ "$found" = "$glob" ] || { echo "$type: glob '$found', expected '$glob'"; exit 1; }
  grep -q "MimeType=.*$type;" "$prefix/share/applications/kestrel.desktop" ||
    { echo "launcher does not claim $type"; exit 1; }
done
echo "desktop files installed and valid"
