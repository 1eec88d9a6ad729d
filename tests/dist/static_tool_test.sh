#!/usr/bin/env bash
# tests/dist/static_tool_test.sh PROGRAM REFERENCE_TOOL
# The static program that scripts/dist builds, in an empty root: a folder
# that holds only the program and a catalogue, entered with chroot and no
# environment at all (no PATH, no locale, no /proc, /dev or /etc). Each
# command of a table runs there and, from the same folder as its working
# folder, with REFERENCE_TOOL (the tool of a regular build, the one the
# Debian package ships): standard output, standard error and exit status
# must be the same. Needs root (chroot).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tests/dist/static_tool_test.sh PROGRAM REFERENCE_TOOL" >&2
  exit 64
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "tests/dist/static_tool_test.sh needs root, for chroot" >&2
  exit 1
fi
program="$(realpath "$1")"
reference="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
examples="$here/../../examples/var"
failures=0 passed=0
chroot="$(command -v chroot)"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# What the program is: one file that needs nothing to start.
if readelf -d "$program" | grep -q '(NEEDED)'; then
  fail "the program needs shared libraries: $(readelf -d "$program" | grep '(NEEDED)' | tr -s ' ')"
fi
if readelf -l "$program" | grep -q 'INTERP'; then
  fail "the program names a program interpreter"
fi

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
cp "$program" "$root/oskaval"
mkdir -p "$root/cat/updateinfo"
cp -r "$examples/updateinfo/." "$root/cat/updateinfo/"

# Beside the samples, one document for each kind of verdict and warning the
# walk and check give, and entries the walk passes over.
first=3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38
other=9c1d2e3f-4a5b-4c6d-8e7f-0a1b2c3d4e5f
document() { printf '<?xml version="1.0"?>\n<serviceOffering>\n    <ApplicationId>%s</ApplicationId>\n    <VersionNumber>%s</VersionNumber>\n</serviceOffering>\n' "$1" "$2"; }
cases="$root/cat/updateinfo/cases"
mkdir -p "$cases/.hidden" "$cases/deeper/still"
document "$other" 7 >"$cases/deeper/still/$other.xml"
document "$first" 2 >"$cases/duplicate.xml"
document not-a-uuid 3 >"$cases/not-a-uuid.xml"
document "$other" 123456 >"$cases/$other-version.xml"
printf '\xef\xbb\xbf' >"$cases/$other-bom.xml"; document "$other" 4 >>"$cases/$other-bom.xml"
document "$(printf 'caf\xe9')" 5 >"$cases/not-utf-8.xml"
document "$other" 11 | sed 's|<VersionNumber>|<!-- \x93 --><VersionNumber>|' >"$cases/$other-cp1252.xml"
{ document "$other" 6; printf '\0tail'; } >"$cases/$other-nul.xml"
printf '<serviceOffering>\n  <Application/>\n</serviceOffering>\n' >"$cases/shape.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n' >"$cases/declaration.xml"
: >"$cases/empty.xml"
document "$other" 8 >"$cases/.hidden/$other.xml"
document "$other" 9 >"$cases/$other.xml.txt"
mkdir "$cases/folder.xml"
ln -s "$other-bom.xml" "$cases/link-to-bom.xml"
ln -s missing.xml "$cases/dangling.xml"
cp "$cases/shape.xml" "$root/shape.xml"
document "$other" 10 >"$root/new.xml"
mkfifo "$root/fifo.xml"

# name|arguments (split at blanks)|file for standard input
commands=(
  "list|list --var-path cat|"
  "list json|list --var-path cat --json|"
  "show|show $first --var-path cat|"
  "show absent|show 00000000-0000-4000-8000-000000000000 --var-path cat|"
  "show json absent|show 00000000-0000-4000-8000-000000000000 --var-path cat --json|"
  "check the catalogue|check --var-path cat|"
  "check json|check --var-path cat --json|"
  "check gcc strict|check --var-path cat --strict --format gcc|"
  "check github quiet|check --var-path cat --quiet --format github|"
  "check files|check cat/updateinfo/cases/$other-bom.xml cat/updateinfo/cases/not-utf-8.xml shape.xml fifo.xml|"
  "check a joining file|check new.xml --var-path cat|"
  "check a missing file|check missing.xml|"
  "check a folder|check cat/updateinfo/cases|"
  "check standard input|check -|shape.xml"
  "check ignore|check --var-path cat --ignore misnamed-file,not-a-uuid --strict|"
  "no folder|list --var-path absent|"
  "usage|list --frobnicate|"
  "explain|explain|"
  "explain a code|explain byte-order-mark|"
  "new|new $first 413|"
  "version|--version|"
  "help|--help|"
)

run() {  # run WHERE ARGUMENTS INPUT: the outputs and status in $root/out.WHERE
  local where="$1" input="$3" status
  local -a arguments
  read -r -a arguments <<<"$2"
  set +e
  if [ "$where" = static ]; then
    env -i "$chroot" "$root" /oskaval "${arguments[@]}" <"${input:-/dev/null}" >"$root/out.static" 2>"$root/err.static"
  else
    (cd "$root" && env -i "$reference" "${arguments[@]}") <"${input:-/dev/null}" >"$root/out.ref" 2>"$root/err.ref"
  fi
  status=$?
  set -e
  echo "$status" >"$root/status.$where"
}

for entry in "${commands[@]}"; do
  IFS='|' read -r name arguments input <<<"$entry"
  run static "$arguments" "${input:+$root/$input}"
  run ref "$arguments" "${input:+$root/$input}"
  same=yes
  for part in out err status; do
    if ! cmp -s "$root/$part.static" "$root/$part.ref"; then
      fail "$name ($arguments): the static program's $part differs from the reference tool's:"
      diff -u "$root/$part.ref" "$root/$part.static" | head -n 20 || true
      same=no
    fi
  done
  [ "$same" = yes ] && passed=$((passed + 1))
done

# What the table covers: records, refusals with their codes, warnings, and
# exit statuses other than 0.
grep -q 'LOAD_FAILED' <(env -i "$chroot" "$root" /oskaval check --var-path cat 2>&1) ||
  fail "the catalogue of the test holds no LOAD_FAILED: the comparison covers too little"

# The license texts the program carries.
licenses="$(env -i "$chroot" "$root" /oskaval --licenses)"
for phrase in "GNU LESSER GENERAL PUBLIC LICENSE" "Boost Software License - Version 1.0" \
              "GCC RUNTIME LIBRARY EXCEPTION" "relink" "MIT License"; do
  grep -qi -- "$phrase" <<<"$licenses" || fail "oskaval --licenses lacks \"$phrase\""
done

echo "static program in an empty root: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
