#!/usr/bin/env bash
# tests/packages/install_test.sh WORK_DIR
# tests/packages/install_test.sh --check-clean
# Builds the Debian packages (scripts/package), installs them with
# `apt-get install ./*.deb`, builds the example host against the installed
# system files with find_package(Oskaval) and with pkg-config, and the C
# example with find_package(Oskaval COMPONENTS C) and with strict C99 through
# pkg-config, runs them and the Python example on examples/var, runs the
# Python package's tests (tests/python) against the installed packages, runs
# the installed `oskaval --version`, validates what `oskaval new` writes against
# the installed schema, and removes the packages again. The machine is left
# as it was, also when a step fails:
# the packages, and whatever apt installed for them, are purged on exit.
# Needs root (or sudo) for apt-get. With --check-clean it only checks that
# none of the packages is installed (the test would remove it), so that a
# longer run can stop before its first step rather than at its end.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
usage="usage: install_test.sh WORK_DIR | --check-clean"
[ $# -eq 1 ] || { echo "$usage" >&2; exit 64; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
apt_get() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@"; }
installed() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'; }
fail() { echo "install test: $*" >&2; exit 1; }

packages=(liboskaval1 liboskaval-dev oskaval python3-oskaval)
version="$(sed -n 's/^project(Oskaval VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
for package in "${packages[@]}"; do
  if installed "$package"; then
    fail "$package is installed already; this test would remove it." \
      "Remove the packages first ($SUDO${SUDO:+ }apt-get purge ${packages[*]}), then run it again."
  fi
done
[ "$1" = "--check-clean" ] && exit 0
work="$(mkdir -p "$1" && cd "$1" && pwd)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"

"$root/scripts/package" "$work/debs"
debs=()
for package in "${packages[@]}"; do
  debs+=("$(ls "$work/debs/${package}_${version}_"*.deb)")
done

# The tool carries its own copy of the catalogue's walk and loading, so it
# must require the library of exactly its own version.
tool_depends="$(dpkg-deb -f "$(ls "$work/debs/oskaval_${version}_"*.deb)" Depends)"
case "$tool_depends" in
  *"liboskaval1 (= $version)"*) ;;
  *) fail "oskaval does not require liboskaval1 (= $version): $tool_depends" ;;
esac

# What apt would install besides the packages: removed again afterwards.
extra=()
while read -r _ name _; do
  case " ${packages[*]} " in *" $name "*) ;; *) extra+=("$name") ;; esac
done < <(apt-get -s install "${debs[@]}" 2>/dev/null | grep '^Inst ')

cleanup() {
  status=$?
  trap - EXIT
  echo "== removing ${packages[*]} ${extra[*]}"
  apt_get purge "${packages[@]}" "${extra[@]}" >/dev/null || status=1
  for package in "${packages[@]}" "${extra[@]}"; do
    if installed "$package"; then echo "install test: $package is still installed" >&2; status=1; fi
  done
  if ldconfig -p | grep -qi 'liboskaval'; then
    echo "install test: the dynamic loader's cache still names an Oskaval library" >&2
    status=1
  fi
  exit "$status"
}
trap cleanup EXIT

echo "== installing ${debs[*]##*/}${extra:+ (and ${extra[*]})}"
(cd "$work/debs" && apt_get install ./*.deb) >/dev/null
# The ldconfig trigger has run: the loader finds both libraries by SONAME.
for soname in libOskaval.so.1 libOskavalSuite.so.1 liboskavalc.so.1; do
  ldconfig -p | grep -q "^[[:space:]]*$soname " || fail "ldconfig does not know $soname"
done

echo "== the packages hold the shipped libraries, and no test hook"
libdir="/usr/lib/$multiarch"
expected="$(printf '%s\n' "$libdir/libOskaval.so" "$libdir/libOskaval.so.1" "$libdir/libOskaval.so.$version" \
  "$libdir/libOskavalSuite.so" "$libdir/libOskavalSuite.so.1" "$libdir/libOskavalSuite.so.$version" \
  "$libdir/liboskavalc.so" "$libdir/liboskavalc.so.1" "$libdir/liboskavalc.so.$version" | LC_ALL=C sort)"
listed="$(dpkg -L "${packages[@]}")" || fail "dpkg -L ${packages[*]} failed"
shipped="$(grep '/lib[^/]*\.so[.0-9]*$' <<<"$listed" | LC_ALL=C sort)"
[ "$shipped" = "$expected" ] || fail "the packages hold other libraries than the three shipped ones:"$'\n'"$shipped"
# The suite's test variant exports the tests' hooks (namespace suite_probe);
# the one that is shipped has none.
exports="$(nm -D --defined-only "$libdir/libOskavalSuite.so.1")" || fail "nm cannot read $libdir/libOskavalSuite.so.1"
if grep suite_probe <<<"$exports"; then fail "the installed libOskavalSuite.so.1 exports test hooks"; fi

# check_host NAME COMMAND...: the host's listing of examples/var, in any
# order, then the version it was compiled against.
check_host() {
  local name="$1" output
  shift
  output="$("$@" "$root/examples/var")" || fail "the $name host failed:"$'\n'"$output"
  diff -u "$root/tests/library/examples-var.txt" <(sed '$d' <<<"$output" | LC_ALL=C sort) ||
    fail "the $name host listed another catalogue"
  [ "$(tail -n 1 <<<"$output")" = "Oskaval $version" ] || fail "the $name host was compiled against another version"
  echo "the $name host listed examples/var"
}

echo "== a host built with find_package(Oskaval)"
host="$work/cmake-host"
rm -rf "$host"
# Asking for C++14: the package's targets raise it to what the headers need.
cmake -S "$root/examples/host" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_STANDARD=14 -DCMAKE_CXX_EXTENSIONS=OFF >/dev/null
found="$(sed -n 's/^Oskaval_DIR:PATH=//p' "$host/CMakeCache.txt")"
[ "$found" = "/usr/lib/$multiarch/cmake/Oskaval" ] || fail "find_package found the package in $found"
cmake --build "$host" >/dev/null
check_host CMake "$host/example_host"

echo "== a host built with pkg-config"
pcdir="$(pkg-config --variable=pcfiledir oskaval)"
[ "$pcdir" = "/usr/lib/$multiarch/pkgconfig" ] || fail "pkg-config found oskaval.pc in $pcdir"
# shellcheck disable=SC2046  # the flags are meant to split into words
g++ -std=c++14 "$root/examples/host/main.cpp" $(pkg-config --cflags --libs oskaval) -o "$work/pkg-config-host"
check_host pkg-config "$work/pkg-config-host"

echo "== the C example built with find_package(Oskaval COMPONENTS C)"
c_host="$work/c-cmake-host"
rm -rf "$c_host"
cmake -S "$root/examples/c" -B "$c_host" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$c_host" >/dev/null
check_host "C (CMake)" "$c_host/list_and_lookup"

echo "== the C example built with pkg-config, strict C99"
pcdir="$(pkg-config --variable=pcfiledir oskaval-c)"
[ "$pcdir" = "/usr/lib/$multiarch/pkgconfig" ] || fail "pkg-config found oskaval-c.pc in $pcdir"
# shellcheck disable=SC2046  # the flags are meant to split into words
gcc -std=c99 -Wall -Wextra -pedantic -Werror "$root/examples/c/list_and_lookup.c" \
  $(pkg-config --cflags --libs oskaval-c) -o "$work/c-pkg-config-host"
check_host "C (pkg-config)" "$work/c-pkg-config-host"

# Debian's python3, which finds the installed package; nothing of the
# caller's environment points it at another package or library.
installed_python() { env -u PYTHONPATH -u OSKAVAL_C_LIBRARY PYTHONDONTWRITEBYTECODE=1 "$@"; }

echo "== the Python example, through the installed package"
check_host Python installed_python /usr/bin/python3 "$root/examples/python/list_and_lookup.py"

echo "== the Python package's tests, loading liboskavalc.so.1 by its SONAME"
package_dir=/usr/lib/python3/dist-packages/oskaval
[ -f "$package_dir/py.typed" ] || fail "$package_dir/py.typed is not installed"
# conftest.py holds the import to $package_dir and fails a run that passed
# no test.
(cd "$work" && installed_python OSKAVAL_TOOL=/usr/bin/oskaval OSKAVAL_PACKAGE_DIR="$package_dir"    pytest-3 -p no:cacheprovider -q --basetemp="$work/pytest" "$root/tests/python") ||
  fail "the Python package's tests failed against the installed packages"

echo "== the installed oskaval"
[ "$(command -v oskaval)" = /usr/bin/oskaval ] || fail "oskaval is not /usr/bin/oskaval"
[ "$(oskaval --version)" = "$version" ] || fail "oskaval --version printed $(oskaval --version)"
oskaval list --var-path "$root/examples/var" >/dev/null || fail "oskaval list failed"
echo "oskaval --version: $version"

echo "== the format reference and the schema"
for page in /usr/share/man/man1/oskaval.1.gz /usr/share/man/man5/oskaval-document.5.gz; do
  [ -f "$page" ] || fail "$page is not installed"
done
schema=/usr/share/oskaval/oskaval-document.xsd
[ -f "$schema" ] || fail "$schema is not installed"
oskaval new 1 >"$work/new.xml"
xmllint --noout --schema "$schema" "$work/new.xml" 2>/dev/null ||
  fail "the installed schema refuses what oskaval new writes"
echo "oskaval-document(5) and $schema are installed"
