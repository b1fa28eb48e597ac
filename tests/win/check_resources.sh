#!/usr/bin/env bash
# Round trip of the program's resources: compiles the resource script anew and reads back both that result
# and the resources linked into the program, checking icon 101, the manifest and the version block.
# Usage: check_resources.sh BUILD_DIR EXPECTED_VERSION   (BUILD_DIR of tools/build_windows_host.sh)
set -euo pipefail
build=$1
version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
windres=${MINGW_WINDRES:-x86_64-w64-mingw32-windres}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL ($label): $*" >&2
  failures=$((failures + 1))
}

# Lines of the resource of the given type comment (RT_ICON, ...) and name, from its header to END.
resource() {
  awk -v type="/* $2 */" -v name="$3" '
    index($0, type) && $1 == name { inside = 1 }
    inside { print }
    inside && /^END/ { exit }
  ' "$1"
}
count_of_type() { grep -cF "/* $2 */" "$1" || true; }

check_dump() {
  local dump=$1

  # Icon group 101: one image, 256 x 256 (stored as 0), one plane, 32 bits.
  [ "$(count_of_type "$dump" RT_GROUP_ICON)" = 1 ] || fail "want exactly one icon group"
  local group
  group=$(resource "$dump" RT_GROUP_ICON 101)
  [ -n "$group" ] || fail "no icon group 101"
  grep -q 'Has 1 elements' <<< "$group" || fail "icon group 101 does not hold exactly one image"
  local entry
  entry=$(grep 'Element no 1' <<< "$group" || true)
  local fields
  fields=$(sed -E 's/^[[:space:]]*"([^"]*)",[[:space:]]*([0-9]+),[[:space:]]*([0-9]+),.*,[[:space:]]*([0-9]+)[[:space:]]*\/\*.*/\1 \2 \3 \4/' <<< "$entry")
  read -r size planes bits index <<< "$fields"
  [ "$size" = '\000\000\000\000' ] || fail "icon image is not 256 x 256 (entry: $entry)"
  [ "$planes" = 1 ] && [ "$bits" = 32 ] || fail "icon image is not 32-bit (entry: $entry)"

  # The image itself: a PNG whose header says 256 x 256, 8 bits per channel, RGBA.
  local head
  head=$(resource "$dump" RT_ICON "${index:-1}" | awk '/^BEGIN/ { getline; print }' | tr -d ' L' | cut -d, -f1-7)
  [ "$head" = "0x474e5089,0xa1a0a0d,0xd000000,0x52444849,0x10000,0x10000,0x608" ] ||
    fail "icon image is not a 256 x 256 RGBA PNG (starts $head)"

  # The manifest: resource 1, well-formed, as invoker without UI access, per-monitor v2, Windows 10.
  [ "$(count_of_type "$dump" RT_MANIFEST)" = 1 ] || fail "want exactly one manifest"
  resource "$dump" RT_MANIFEST 1 | sed -n '/^BEGIN/,/^END/p' | sed '1d;$d' |
    sed -E 's/^[[:space:]]*"//; s/(\\n)?"[[:space:]]*$//; s/""/"/g' > "$work/manifest.xml"
  if ! xmllint --noout "$work/manifest.xml" 2> "$work/xml.log"; then
    fail "manifest is not well-formed XML: $(head -3 "$work/xml.log")"
  else
    local level ui dpi win10
    level=$(xmllint --xpath "string(//*[local-name()='requestedExecutionLevel']/@level)" "$work/manifest.xml")
    ui=$(xmllint --xpath "string(//*[local-name()='requestedExecutionLevel']/@uiAccess)" "$work/manifest.xml")
    dpi=$(xmllint --xpath "string(//*[local-name()='dpiAwareness'])" "$work/manifest.xml")
    win10=$(xmllint --xpath "count(//*[local-name()='compatibility']//*[local-name()='supportedOS'][@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])" "$work/manifest.xml")
    [ "$level" = asInvoker ] || fail "execution level is '$level'"
    [ "$ui" = false ] || fail "UI access is '$ui'"
    [ "$dpi" = PerMonitorV2 ] || fail "DPI awareness is '$dpi'"
    [ "$win10" = 1 ] || fail "no Windows 10 compatibility entry"
  fi

  # The version block: numbers and texts from the build's one version.
  local major minor patch build_number
  IFS='.+' read -r major minor patch build_number <<< "$version"
  local numbers="$major, $minor, $patch, $build_number"
  local block
  block=$(sed -n '/VERSIONINFO$/,/^END/p' "$dump")
  [ -n "$block" ] || fail "no version block"
  grep -qxF " FILEVERSION $numbers" <<< "$block" || fail "file version is not $numbers"
  grep -qxF " PRODUCTVERSION $numbers" <<< "$block" || fail "product version is not $numbers"
  grep -qxF " FILETYPE 0x1" <<< "$block" || fail "file type is not an application"
  local key value
  while IFS='=' read -r key value; do
    grep -qxF "      VALUE \"$key\", \"$value\"" <<< "$block" || fail "version text $key is not \"$value\""
  done << TEXTS
FileVersion=$version
ProductVersion=$version
FileDescription=vellumo_app
InternalName=vellumo_app
ProductName=vellumo_app
OriginalFilename=vellumo_app.exe
TEXTS
  grep -qxF '    VALUE "Translation", 0x409, 1200' <<< "$block" || fail "no translation entry for the texts"
}

label="resource script"
"$windres" -I "$build/generated" -I "$root/host/win/res" -i "$root/host/win/res/vellumo_app.rc" -O res \
  -o "$work/vellumo_app.res"
"$windres" -i "$work/vellumo_app.res" -O rc -o "$work/script.rc"
check_dump "$work/script.rc"

label="program"
"$windres" -i "$build/vellumo_app.exe" -O rc -o "$work/program.rc"
check_dump "$work/program.rc"

if [ "$failures" -gt 0 ]; then
  echo "$failures resource check(s) failed" >&2
  exit 1
fi
echo "resources of $build/vellumo_app.exe: icon 101, manifest and version $version as expected"
