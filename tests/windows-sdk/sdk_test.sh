#!/usr/bin/env bash
# tests/windows-sdk/sdk_test.sh SDK ZIP WORK [BUILD_PATH...]
# What a Windows developer gets from scripts/windows, checked as they would
# take it: the SDK folder's release files and licenses, its redistributable
# zip, the README's host commands run as they stand against the unpacked zip,
# the DLLs a host ships beside its program (six for the C++ interface, two
# for the C one), Oskaval.dll loaded from another folder, the example
# manifest that makes a host's code page UTF-8, the CMake package's choices,
# and the Python package. The SDK is the 32-bit or the 64-bit one, as its
# toolchain file says.
# WORK is a scratch folder; no BUILD_PATH (the build's own folders) may
# appear in a release file. Runs the programs under Wine with
# the caller's WINEPREFIX; exits 1 at the first failed check.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sdk="$1" zip="$2" work="$3"
shift 3
build_paths=("$@")
toolchain_name="$(cd "$sdk/share/oskaval/cmake" && ls mingw-w64-*.cmake)"
case "$toolchain_name" in
  mingw-w64-i686.cmake) triplet=i686-w64-mingw32 format=pei-i386 gcc_runtime=libgcc_s_dw2-1.dll bits=4 ;;
  mingw-w64-x86_64.cmake) triplet=x86_64-w64-mingw32 format=pei-x86-64 gcc_runtime=libgcc_s_seh-1.dll bits=8 ;;
  *) echo "sdk test: the SDK's toolchain file $toolchain_name names no known processor" >&2; exit 1 ;;
esac
# The six DLLs that a host built against the SDK loads.
dlls=(Oskaval.dll libOskavalSuite.dll Qt5CoreOskaval.dll
      libstdc++-6.dll "$gcc_runtime" libwinpthread-1.dll)
# The files the project builds itself.
own=(Oskaval.dll libOskavalSuite.dll OskavalC.dll oskaval.exe)

fail() {
  echo "sdk test: $*" >&2
  exit 1
}

# windows_path PATH: the Unix path as Wine's drive Z: spells it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# run_windows PROGRAM ARGS...: runs a Windows program with nothing on the
# DLL search path but what the system searches itself; its output without
# CR. The working folder is the caller's.
run_windows() {
  local status=0
  WINEPATH= DISPLAY= wine "$@" </dev/null 2>"$work/stderr" | tr -d '\r' || status=$?
  return "$status"
}

rm -rf "$work"
mkdir -p "$work"

echo "== release files"
for file in "$sdk"/bin/* "$sdk"/python/oskaval/*.dll; do
  [ -f "$file" ] || continue
  [ "$(head -c 2 "$file")" = MZ ] || fail "${file#"$sdk"/} is not a Windows program or DLL"
  $triplet-objdump -f "$file" | grep -q "file format $format\$" || fail "${file#"$sdk"/} is not a $format image"
  # expat is linked in: no file imports a libexpat-1.dll a host may hold.
  if $triplet-objdump -p "$file" | grep -qi 'DLL Name: libexpat'; then fail "${file#"$sdk"/} imports expat's DLL"; fi
done
for name in "${dlls[@]}" oskaval.exe; do
  file="$sdk/bin/$name"
  [ -f "$file" ] || fail "bin/$name is missing"
  ! $triplet-objdump -h "$file" | grep -q ' \.debug_' || fail "bin/$name still carries debug sections"
done
# The shipped suite DLL, not the tests' variant: it exports no test hook.
exports="$($triplet-objdump -p "$sdk/bin/libOskavalSuite.dll")" || fail "bin/libOskavalSuite.dll cannot be read"
if grep suite_probe <<<"$exports"; then fail "bin/libOskavalSuite.dll exports the tests' hooks"; fi
for name in "${own[@]}"; do
  file="$sdk/bin/$name" debug="$sdk/bin/.debug/$name.debug"
  $triplet-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$file" "$work/copy" 2>/dev/null ||
    fail "bin/$name has no debug link"
  [ "$(tr '\0' '\n' <"$work/debuglink" | head -n 1)" = "$name.debug" ] || fail "bin/$name links another debug file"
  $triplet-objdump -h "$debug" | grep -q ' \.debug_info ' || fail "bin/.debug/$name.debug holds no debug information"
done
for path in "${build_paths[@]}"; do
  named="$(grep -r -l -a -F "$path" "$sdk" || true)"
  [ -z "$named" ] || fail "these files name the build folder $path:"$'\n'"$named"
done
echo "bin/ holds $format files only, none importing expat; the DLLs are stripped, the project's own with debug files; no file names a build folder"

echo "== licenses"
# folder/file: a phrase its text must hold
licenses=(
  "Oskaval/LICENSE:Permission is hereby granted"
  "QtCore/copyright:qtbase"
  "QtCore/LICENSE.LGPL3:GNU LESSER GENERAL PUBLIC LICENSE"
  "QtCore/LICENSE.GPL3:GNU GENERAL PUBLIC LICENSE"
  "gcc-runtime/copyright:GCC RUNTIME LIBRARY EXCEPTION"
  "gcc-runtime/GPL-3:GNU GENERAL PUBLIC LICENSE"
  "winpthreads/copyright:winpthreads"
  "expat/copyright:Expat"
  "expat/COPYING:Permission is hereby granted"
  "Boost/copyright:Boost Software License - Version 1.0"
  "QtCore/BUILD.txt:-qtlibinfix Oskaval"
)
for entry in "${licenses[@]}"; do
  file="$sdk/share/licenses/${entry%%:*}"
  grep -q -F -e "${entry#*:}" "$file" 2>/dev/null || fail "share/licenses/${entry%%:*} is missing or lacks \"${entry#*:}\""
done
echo "share/licenses/ holds ${#licenses[@]} texts"

echo "== the zip"
version="$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$sdk/lib/cmake/Oskaval/OskavalConfigVersion.cmake")"
top="$(basename "$zip" .zip)"
case "$top" in *"$version"*) ;; *) fail "the zip's name $top does not hold the version $version" ;; esac
[ "$(dirname "$zip")" = "$(dirname "$sdk")" ] || fail "the zip is not beside the SDK folder"
mkdir -p "$work/unzipped"
(cd "$work/unzipped" && unzip -q "$zip")
[ "$(ls "$work/unzipped")" = "$top" ] || fail "the zip does not hold one folder $top"
unpacked="$work/unzipped/$top"
for file in README.txt bin/Oskaval.dll include/Oskaval/Oskaval.h lib/cmake/Oskaval/OskavalConfig.cmake \
            "share/oskaval/cmake/$toolchain_name" share/oskaval/examples/host.exe.manifest \
            share/licenses/QtCore/LICENSE.LGPL3; do
  [ -f "$unpacked/$file" ] || fail "the zip lacks $file"
done
[ ! -e "$unpacked/bin/.debug" ] || fail "the zip holds the debug files"
for name in "${dlls[@]}"; do
  cmp -s "$sdk/bin/$name" "$unpacked/bin/$name" || fail "the zip's bin/$name is not the SDK's"
done
grep -q -F "$version" "$unpacked/README.txt" || fail "the zip's README.txt does not name the version"
grep -q -F "Oskaval/      Oskaval.dll, libOskavalSuite.dll, OskavalC.dll," "$unpacked/README.txt" || fail "the zip's README.txt leaves OskavalC.dll out of its licenses"
(cd "$(dirname "$zip")" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside the zip does not match"
for name in "$(basename "$zip")" "$top-debug.zip"; do
  grep -q "  $name\$" "$(dirname "$zip")/SHA256SUMS" || fail "SHA256SUMS lacks $name"
done
echo "$(basename "$zip"): $top/ with the SDK but its debug files; SHA256SUMS beside it holds both zips"

echo "== the C interface from the zip: pkg-config, MSVC's import library, two DLLs beside the host"
for file in lib/OskavalC.def lib/OskavalC.lib share/oskaval/examples/c/list_and_lookup.c \
            share/oskaval/examples/c/CMakeLists.txt; do
  [ -f "$unpacked/$file" ] || fail "the zip lacks $file"
done
c_host="$work/c-host"
mkdir -p "$c_host"
flags="$(PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$unpacked/lib/pkgconfig" pkg-config --cflags --libs oskaval-c)" ||
  fail "pkg-config does not find oskaval-c in the zip"
# shellcheck disable=SC2086
$triplet-gcc -std=c99 -Wall -Wextra -pedantic -Werror "$unpacked/share/oskaval/examples/c/list_and_lookup.c" \
  $flags -o "$c_host/list_and_lookup.exe" || fail "the C example did not build with pkg-config's flags: $flags"
c_dlls=(OskavalC.dll Qt5CoreOskaval.dll)
for dll in "${c_dlls[@]}"; do cp "$unpacked/bin/$dll" "$c_host/"; done
output="$(cd "$work" && run_windows "$c_host/list_and_lookup.exe" "$(windows_path "$root/examples/var")")" ||
  fail "the C host failed with ${c_dlls[*]} beside it: $output $(cat "$work/stderr")"
diff -u "$root/tests/library/examples-var.txt" <(sed '$d' <<<"$output" | LC_ALL=C sort) ||
  fail "the C host listed another catalogue"
mkdir -p "$work/aside"
for dll in "${c_dlls[@]}"; do
  mv "$c_host/$dll" "$work/aside/"
  if (cd "$work" && run_windows "$c_host/list_and_lookup.exe" "$(windows_path "$root/examples/var")" >/dev/null); then
    fail "the C host ran without $dll beside it"
  fi
  mv "$work/aside/$dll" "$c_host/"
done
cmake -S "$root/tests/windows-sdk/msvc-package" -B "$work/msvc-package" -DCMAKE_PREFIX_PATH="$unpacked" \
  >"$work/msvc-package.log" 2>&1 || { tail -n 5 "$work/msvc-package.log" >&2; fail "Oskaval::C names no OskavalC.lib for MSVC"; }
echo "the C example built with pkg-config ran with ${c_dlls[*]} alone; Oskaval::C names OskavalC.lib for MSVC"

echo "== the CMake package's choices"
# consumer:the outcome (found, or a phrase of the refusal)
consumers=(
  "same-bits:found"
  "other-bits:refused: this project builds for"
  "msvc-cxx:can be linked only by a C++ project built with it"
)
for entry in "${consumers[@]}"; do
  consumer="${entry%%:*}" expected="${entry#*:}" log="$work/package-$consumer.log"
  status=0
  toolchain=()
  [ "$consumer" != msvc-cxx ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$unpacked/share/oskaval/cmake/$toolchain_name")
  cmake -S "$root/tests/windows-sdk/package-cases" -B "$work/package-$consumer" -DCONSUMER="$consumer" \
    -DBITS="$bits" -DCMAKE_PREFIX_PATH="$unpacked" "${toolchain[@]}" >"$log" 2>&1 || status=$?
  if [ "$expected" = found ]; then
    [ "$status" = 0 ] && grep -q -F "Oskaval found in $unpacked/lib/cmake/Oskaval" "$log" ||
      { tail -n 20 "$log" >&2; fail "the package was not found by a consumer of its own processor"; }
  else
    [ "$status" != 0 ] || fail "the package let a $consumer consumer configure"
    tr -s ' \n' ' ' <"$log" | grep -q -F "$expected" || { cat "$log" >&2; fail "the $consumer refusal does not say \"$expected\""; }
  fi
  echo "$consumer: $expected"
done
# With another processor's SDK first on the search path (where the caller
# names one), the package of the consumer's own processor is the one found.
if [ -n "${OSKAVAL_OTHER_SDK:-}" ]; then
  log="$work/package-pick.log"
  cmake -S "$root/tests/windows-sdk/package-cases" -B "$work/package-pick" -DCONSUMER=same-bits \
    -DBITS="$bits" -DCMAKE_PREFIX_PATH="$OSKAVAL_OTHER_SDK;$unpacked" >"$log" 2>&1 &&
    grep -q -F "Oskaval found in $unpacked/lib/cmake/Oskaval" "$log" ||
    { tail -n 20 "$log" >&2; fail "with $OSKAVAL_OTHER_SDK first, the package of the consumer's processor was not chosen"; }
  echo "with the other processor's SDK first on the path, this one was chosen"
fi

echo "== the Python package"
for file in python/oskaval/__init__.py python/oskaval/_library.py python/oskaval/py.typed; do
  [ -f "$unpacked/$file" ] || fail "the zip lacks $file"
done
for dll in "${c_dlls[@]}"; do
  cmp -s "$unpacked/bin/$dll" "$unpacked/python/oskaval/$dll" || fail "python/oskaval/$dll is not bin/$dll"
done
echo "python/oskaval holds the package with ${c_dlls[*]} beside it"
# The wheel beside the zip, for this processor's Windows Pythons: pip takes
# it for that platform (and installs the SDK's package as it stands) and
# refuses it for the other. No Windows Python runs here.
case "$bits" in 4) platform=win32 other_platform=win_amd64 ;; *) platform=win_amd64 other_platform=win32 ;; esac
wheel="$(dirname "$zip")/oskaval-$version-py3-none-$platform.whl"
[ -f "$wheel" ] || fail "no wheel ${wheel##*/} beside the zip"
grep -q "  ${wheel##*/}\$" "$(dirname "$zip")/SHA256SUMS" || fail "SHA256SUMS lacks ${wheel##*/}"
pip_install() {
  /usr/bin/python3 -m pip install --quiet --no-deps --no-index --no-cache-dir --only-binary=:all: \
    --no-compile --platform "$1" --python-version 3.11 --target "$2" "$wheel"
}
pip_install "$platform" "$work/wheel-$platform" >"$work/wheel.log" 2>&1 ||
  { cat "$work/wheel.log" >&2; fail "pip does not install ${wheel##*/} for $platform"; }
diff -r "$unpacked/python/oskaval" "$work/wheel-$platform/oskaval" || fail "the wheel's package is not the SDK's"
[ -f "$work/wheel-$platform/oskaval-$version.dist-info/licenses/QtCore/LICENSE.LGPL3" ] ||
  fail "the wheel carries no license texts"
if pip_install "$other_platform" "$work/wheel-$other_platform" >>"$work/wheel.log" 2>&1; then
  fail "pip installs ${wheel##*/} for $other_platform"
fi
echo "${wheel##*/}: pip installs it for $platform only, with the SDK's package and the license texts"

echo "== the README's host commands, from another folder, against the unpacked zip"
commands="$(awk '/<!-- scripts\/windows runs the commands below as they stand -->/ { marked = 1; next }
                 marked && /^```sh$/ { inside = 1; next }
                 inside && /^```$/ { exit }
                 inside { print }' "$root/README.md")"
[ -n "$commands" ] || fail "the README's marked host commands are not found"
paste="$work/paste"
mkdir -p "$paste/build/windows" "$paste/examples"
ln -s "$unpacked" "$paste/build/windows/sdk"
# The README's commands name the 32-bit SDK's toolchain file.
commands="${commands//mingw-w64-i686.cmake/$toolchain_name}"
cp -r "$root/examples/host" "$paste/examples/"
(cd "$paste" && bash -euo pipefail -c "$commands") >"$work/commands.log" 2>&1 ||
  { tail -n 20 "$work/commands.log" >&2; fail "the README's host commands failed (see $work/commands.log)"; }
found="$(sed -n 's/^Oskaval_DIR:PATH=//p' "$paste/build-host/CMakeCache.txt")"
[ "$found" = "$unpacked/lib/cmake/Oskaval" ] || fail "the README's host found the package in $found"
host_exe="$paste/build-host/example_host.exe"
output="$(cd "$work" && run_windows "$host_exe" "$(windows_path "$root/examples/var")")" ||
  fail "the README's host failed: $output $(cat "$work/stderr")"
diff -u "$root/tests/library/examples-var.txt" <(sed '$d' <<<"$output" | LC_ALL=C sort) ||
  fail "the README's host listed another catalogue"
[ "$(tail -n 1 <<<"$output")" = "Oskaval $version" ] || fail "the README's host was compiled against another version"
echo "the README's host listed examples/var with the DLLs beside it"

echo "== each of the ${#dlls[@]} DLLs is needed beside the host"
for name in "${dlls[@]}"; do
  shipped="$work/without-$name"
  mkdir -p "$shipped"
  cp "$host_exe" "$shipped/"
  for dll in "${dlls[@]}"; do
    [ "$dll" = "$name" ] || cp "$unpacked/bin/$dll" "$shipped/"
  done
  if output="$(cd "$work" && run_windows "$shipped/example_host.exe" "$(windows_path "$root/examples/var")")"; then
    fail "the host ran without $name beside it"
  fi
  [ -z "$output" ] || fail "the host without $name printed: $output"
  rm -rf "$shipped"
done
echo "without any one of them the host does not start"

echo "== hosts built with the installed toolchain file"
hosts="$work/hosts"
cmake -S "$root/tests/windows-sdk/hosts" -B "$hosts" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$sdk/share/oskaval/cmake/$toolchain_name" >"$work/hosts.log" 2>&1 &&
  cmake --build "$hosts" >>"$work/hosts.log" 2>&1 ||
  { tail -n 20 "$work/hosts.log" >&2; fail "the hosts did not build (see $work/hosts.log)"; }

echo "== LoadLibrary of bin/Oskaval.dll from another folder"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cp "$hosts/load_elsewhere.exe" "$elsewhere/"
dll="$(windows_path "$sdk/bin/Oskaval.dll")"
# mode: what the load prints (126: ERROR_MOD_NOT_FOUND, a dependency not found)
loads=("plain:error 126" "altered:loaded" "dll-load-dir:loaded" "dll-directory:loaded")
for entry in "${loads[@]}"; do
  mode="${entry%%:*}"
  output="$(cd "$work" && run_windows "$elsewhere/load_elsewhere.exe" "$mode" "$dll")" || true
  [ "$output" = "${entry#*:}" ] || fail "LoadLibrary ($mode) printed \"$output\", expected \"${entry#*:}\""
  echo "$mode: $output"
done

echo "== a configured folder outside the ANSI code page, with the example manifest"
folder="$work/Каталог 目录"
mkdir -p "$folder/updateinfo"
cp "$root/examples/var/updateinfo/antivirus/3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38.xml" "$folder/updateinfo/"
for host in utf8_host ansi_host; do
  cp "$hosts/$host.exe" "$unpacked/bin/"
done
# program: its exit status, then its output
cases=(
  "utf8_host:0:code page 65001|3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38 412"
  "ansi_host:1:code page 1252"
)
for entry in "${cases[@]}"; do
  host="${entry%%:*}" rest="${entry#*:}"
  status=0
  output="$(cd "$work" && LC_ALL=C.UTF-8 run_windows "$unpacked/bin/$host.exe" "$(windows_path "$folder")")" || status=$?
  [ "$status" = "${rest%%:*}" ] || fail "$host exited with $status, expected ${rest%%:*}: $output"
  [ "$(tr '\n' '|' <<<"$output" | sed 's/|$//')" = "${rest#*:}" ] || fail "$host printed \"$output\", expected \"${rest#*:}\""
  echo "$host: $(tr '\n' ' ' <<<"$output")"
done
echo "sdk test: every check passed"
