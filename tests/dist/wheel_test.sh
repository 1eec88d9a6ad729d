#!/usr/bin/env bash
# tests/dist/wheel_test.sh WHEEL
# The wheel that scripts/dist builds, as a Python developer takes it:
#  - its native files need only what a manylinux wheel may: glibc's
#    libraries (of at most the glibc version its tag names), libgcc_s,
#    libstdc++ and what the wheel carries itself; the program needs nothing;
#    the library exports its oskaval_* functions alone;
#  - installed with pip --no-index into a fresh virtual environment, with
#    LD_LIBRARY_PATH unset, `import oskaval` loads the wheel's own library,
#    lists, looks up and checks as the environment's command `oskaval` does,
#    and the package's metadata carries its version and license texts;
#  - the Python package's tests (tests/python) pass against it, compared
#    with the environment's command.
# Debian's python3 makes the environments (python3-venv, python3-pip).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: tests/dist/wheel_test.sh WHEEL" >&2
  exit 64
fi
wheel="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/../.." && pwd)"
python=/usr/bin/python3
failures=0 passed=0

check() {  # check NAME COMMAND...: one named check
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failures=$((failures + 1))
  fi
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH

# --- The native files' needs -------------------------------------------------

tag_glibc="$(sed -n 's/.*-manylinux_2_\([0-9]*\)_x86_64\.whl$/\1/p' <<<"${wheel##*/}")"
[ -n "$tag_glibc" ] || { echo "FAIL: ${wheel##*/} is not named py3-none-manylinux_2_X_x86_64"; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$python" -m zipfile -e "$wheel" .)
allowed="libc.so.6 libm.so.6 libdl.so.2 librt.so.1 libpthread.so.0 ld-linux-x86-64.so.2 libgcc_s.so.1 libstdc++.so.6"
carried="$(cd "$work/unpacked" && find . -type f -printf '%f\n')"

native_needs_only_the_allowed() {
  local file="$1" needed name highest
  needed="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  for name in $needed; do
    grep -qxF "$name" <<<"${allowed// /$'\n'}" || grep -qxF "$name" <<<"$carried" ||
      { echo "$file needs $name, which is neither the system's nor in the wheel"; return 1; }
  done
  if readelf -d "$file" | grep -E '\((RPATH|RUNPATH)\)' | grep -v '\$ORIGIN' | grep -q .; then
    echo "$file has a run path outside the wheel"; return 1
  fi
  highest="$(objdump -T "$file" | grep -o 'GLIBC_2\.[0-9]*' | sed 's/GLIBC_2\.//' | sort -n | tail -n 1)"
  if [ -n "$highest" ] && [ "$highest" -gt "$tag_glibc" ]; then
    echo "$file needs glibc 2.$highest, the tag says 2.$tag_glibc"; return 1
  fi
}

natives=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  natives=$((natives + 1))
  check "${file#"$work/unpacked/"} needs only allowed libraries" native_needs_only_the_allowed "$file"
done < <(find "$work/unpacked" -type f -print0)
check "the wheel holds two native files (library, program), found $natives" test "$natives" -eq 2

library="$work/unpacked/oskaval/liboskavalc.so.1"
program="$(find "$work/unpacked" -path '*.data/scripts/oskaval' -type f)"
check "the program needs no library" bash -c "! readelf -d '$program' | grep -q '(NEEDED)'"
exports_only_its_functions() {
  local foreign
  foreign="$(objdump -T "$library" | awk '$4 != "*UND*" && $2 ~ /g/ { print $NF }' | grep -v '^oskaval_' || true)"
  [ -z "$foreign" ] || { echo "the library exports more than its functions: $foreign"; return 1; }
}
check "the library exports its oskaval_* functions alone" exports_only_its_functions

# --- Installed into a fresh environment -----------------------------------------

if ldconfig -p 2>/dev/null | grep -q liboskavalc; then
  echo "note: the system's loader finds a liboskavalc; the package must still load the wheel's own"
fi
"$python" -m venv "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-deps "$wheel"
site="$("$work/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')"
command="$work/venv/bin/oskaval"
check "the environment's command is the wheel's program" cmp -s "$command" "$program"

cat >"$work/use.py" <<'EOS'
import importlib.metadata, json, os, subprocess, sys
import oskaval

command, examples = sys.argv[1], sys.argv[2]
own = os.path.join(os.path.dirname(oskaval.__file__), "liboskavalc.so.1")
with open("/proc/self/maps") as maps:
    loaded = {line.split(None, 5)[5].strip() for line in maps if "liboskavalc" in line}
assert loaded == {own}, loaded
assert importlib.metadata.version("oskaval") == oskaval.__version__ == oskaval.library_version()
assert subprocess.run([command, "--version"], capture_output=True, text=True).stdout.strip() == oskaval.__version__

oskaval.set_var_path(examples)
listed = [[o.application_id, o.version] for o in oskaval.offerings()]
tool = json.loads(subprocess.run([command, "list", "--var-path", examples, "--json"],
                                 capture_output=True, check=True).stdout)
assert listed == [[o["applicationId"], o["versionNumber"]] for o in tool] and listed, (listed, tool)
assert oskaval.lookup(listed[0][0]).version == listed[0][1]
for root, _, files in os.walk(os.path.join(examples, "updateinfo")):
    for name in sorted(files):
        path = os.path.join(root, name)
        verdict = oskaval.check(path)
        judged = json.loads(subprocess.run([command, "check", "--json", path], capture_output=True).stdout)[0]
        assert judged["result"] == ["SUCCESS", None, "INVALID_CONTENT", "LOAD_FAILED"][verdict.result], path
        assert judged.get("code") == verdict.code and judged.get("line") == verdict.line, (path, judged, verdict)
licenses = {os.path.basename(str(f)) for f in importlib.metadata.files("oskaval") if "dist-info" in str(f)}
assert {"LICENSE", "QtCore-LGPL-3.0-only.txt", "QtCore-BUILD.txt", "Boost-LICENSE_1_0.txt",
        "expat-copyright.txt", "gcc-runtime-copyright.txt"} <= licenses, licenses
print("used")
EOS
used="$(env -i HOME="$work" PATH=/usr/bin:/bin "$work/venv/bin/python" "$work/use.py" "$command" \
          "$source_root/examples/var" 2>&1)" || true
check "import oskaval lists, looks up and checks as the command does: $used" test "$used" = used

checks_with_its_status() {
  local status=0
  (cd "$source_root" && env -i "$command" check examples/var/updateinfo/tools/*.xml >/dev/null) || status=$?
  [ "$status" -eq 2 ] || { echo "the environment's oskaval check exited $status, not 2"; return 1; }
}
check "the environment's oskaval checks" checks_with_its_status

# --- The package's tests against the installed wheel -------------------------------
# pytest is Debian's: an environment that sees the system's packages, where
# the wheel's package, installed into the environment, comes first.
"$python" -m venv --system-site-packages "$work/venv-tests"
"$work/venv-tests/bin/pip" install --quiet --no-index --no-deps "$wheel"
tests_site="$("$work/venv-tests/bin/python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')"
check "the package's tests pass against the installed wheel" \
  env -u OSKAVAL_C_LIBRARY OSKAVAL_TOOL="$work/venv-tests/bin/oskaval" OSKAVAL_PACKAGE_DIR="$tests_site/oskaval" \
    PYTHONDONTWRITEBYTECODE=1 "$work/venv-tests/bin/python" -m pytest -p no:cacheprovider -q \
    --basetemp="$work/pytest" "$source_root/tests/python"

[ -d "$site/oskaval" ] || { echo "FAIL: no package in $site"; failures=$((failures + 1)); }
echo "wheel in a fresh environment: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
