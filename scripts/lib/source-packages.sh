# Helpers that the scripts which build dependencies from Debian's source
# packages share (scripts/windows, scripts/dist); sourced, never run. The
# sourcing script sets, before it sources this file:
#   script_name  how error lines name the script ("scripts/windows")
#   cache        the dependency cache, a folder outside the clone
#   logs         the folder of the steps' logs
#   SUDO         "sudo", or empty when run as root
# and calls take_cache before it builds anything into the cache.

fail() {
  echo "$script_name: $*" >&2
  exit 1
}

# step NAME COMMAND...: runs the command in a subshell that stops at its
# first failing command (set -e holds there: the subshell is not a condition),
# with its output in NAME's log; on failure shows the log's end, then the one
# line that says which step failed.
step() {
  local name="$1" log="$logs/$1.log" started=$SECONDS rc
  shift
  echo "== $name"
  set +e
  (set -e; "$@") >"$log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    tail -n 30 "$log" >&2
    fail "step '$name' failed with status $rc (see $log)"
  fi
  echo "   $name: $((SECONDS - started)) s"
}

# --- Source packages through a private apt configuration ------------------
# The machine's own apt sources, each "deb" entry copied as "deb-src", in a
# configuration of their own, so that the machine's apt setup is left as it is.

apt_src="$cache/apt"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_src/sources.list"
  -o "Dir::Etc::SourceParts=$apt_src/sources.list.d"
  -o "Dir::State::Lists=$apt_src/lists"
  -o "Dir::Cache=$apt_src/cache"
)

make_source_entries() {
  rm -rf "$apt_src"
  mkdir -p "$apt_src/sources.list.d" "$apt_src/lists/partial" "$apt_src/cache/archives/partial"
  : >"$apt_src/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt_src/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza per blank-line-separated block: keep the stanzas that carry
    # "deb", as "deb-src" only, without any architecture restriction.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
           n = split($0, lines, "\n"); out = ""; keep = 0
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^Types:/) {
               if (lines[i] ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1
               lines[i] = "Types: deb-src"
             }
             if (lines[i] ~ /^Architectures:/) continue
             out = out lines[i] "\n"
           }
           if (keep) printf "%s\n", out
         }' "$f" >"$apt_src/sources.list.d/$(basename "$f")"
  done
  grep -rqs 'deb-src' "$apt_src/sources.list" "$apt_src/sources.list.d" ||
    { echo "no deb entry in the machine's apt sources to copy as deb-src"; return 1; }
  # A source that has no deb-src side fails here; the sources that count are
  # checked by the version look-ups below.
  apt-get "${apt_opts[@]}" update || true
}

# source_versions PACKAGE: the versions of the source package that the
# sources offer, newest first.
source_versions() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -Vru
}

# fetch_source PACKAGE VERSION DIR: unpacks the source package into DIR/src.
fetch_source() {
  rm -rf "$3"
  mkdir -p "$3"
  (cd "$3" && apt-get "${apt_opts[@]}" source --only-source "$1=$2")
  local tree
  tree="$(find "$3" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -n "$tree" ] || { echo "no source tree unpacked for $1"; return 1; }
  mv "$tree" "$3/src"
}

# cached NAME KEY BUILDER: builds the dependency NAME into $cache/NAME-KEY
# unless a complete build is there; sets dep_dir.
cached() {
  local name="$1" key="$2" builder="$3"
  dep_dir="$cache/$name-$key"
  if [ -f "$dep_dir/.complete" ]; then
    echo "== $name: cached in $dep_dir"
    return
  fi
  rm -rf "$dep_dir"
  step "$name" "$builder" "$dep_dir"
  touch "$dep_dir/.complete"
}

# from_source NAME PACKAGE SUFFIX BUILDER [PREFERRED]: the dependency NAME
# built from the newest version of the source package PACKAGE that is either
# cached or can be downloaded (a mirror may lack the newest one's files), into
# $cache/NAME-VERSION-SUFFIX; the version PREFERRED first, when the sources
# offer it. The builder finds the unpacked source in <folder>.tmp/src. Sets
# dep_dir, and dep_version to that version.
from_source() {
  local name="$1" package="$2" suffix="$3" builder="$4" preferred="${5:-}" version
  local versions
  versions="$(source_versions "$package")"
  if [ -n "$preferred" ] && grep -qxF "$preferred" <<<"$versions"; then
    versions="$preferred $(grep -vxF "$preferred" <<<"$versions" || true)"
  fi
  [ -n "$versions" ] || fail "step '$name' failed: no source package $package (is a deb-src entry reachable?)"
  for version in $versions; do
    dep_dir="$cache/$name-$version-$suffix" dep_version="$version"
    if [ -f "$dep_dir/.complete" ]; then
      echo "== $name: cached in $dep_dir"
      return
    fi
    echo "== $name-source: $package $version"
    if fetch_source "$package" "$version" "$dep_dir.tmp" >"$logs/$name-source.log" 2>&1; then
      step "$name" "$builder" "$dep_dir"
      touch "$dep_dir/.complete"
      return
    fi
    rm -rf "$dep_dir.tmp"
    echo "   $package $version cannot be downloaded (see $logs/$name-source.log)"
  done
  fail "step '$name-source' failed: no version of $package could be downloaded (see $logs/$name-source.log)"
}

# unpack_boost DIR: the Boost headers of Debian's libboost$boost_series-dev at
# $boost_version (Boost.Regex is header-only from 1.76 on), with their CMake
# package and Debian's copyright file, unpacked privately into DIR: the
# machine's own Boost stays as it is.
unpack_boost() {
  local out="$1" tmp="$1.tmp"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  (cd "$tmp" && apt-get download "libboost$boost_series-dev=$boost_version")
  dpkg-deb -x "$tmp"/libboost*.deb "$tmp/root"
  mkdir -p "$out/include" "$out/lib/cmake"
  mv "$tmp/root/usr/include/boost" "$out/include/"
  local dir
  for dir in "$tmp"/root/usr/lib/*/cmake/Boost-* "$tmp"/root/usr/lib/*/cmake/boost_headers-* \
             "$tmp"/root/usr/lib/*/cmake/BoostDetectToolset-*; do
    [ -e "$dir" ] && mv "$dir" "$out/lib/cmake/"
  done
  # The license of the headers, as Debian's package carries it.
  cp "$tmp/root/usr/share/doc/libboost$boost_series-dev/copyright" "$out/copyright"
  # Debian's files sit one folder deeper (lib/<architecture>/cmake).
  sed -i 's|/\.\./\.\./\.\./include/|/../../include/|' "$out"/lib/cmake/boost_headers-*/boost_headers-config.cmake
  grep -q '/\.\./\.\./include/' "$out"/lib/cmake/boost_headers-*/boost_headers-config.cmake
  rm -rf "$tmp"
}

# take_cache VARIABLE: makes the cache when it is missing and locks it on
# descriptor 9 for the rest of the script (release it with `exec 9<&-`).
# The cache belongs to the user who runs the script: where only root may make
# it (the default below /var/cache), it is made with sudo and handed over.
# VARIABLE names the environment variable that moves it, for the message.
take_cache() {
  if [ ! -d "$cache" ]; then
    mkdir -p "$cache" 2>/dev/null ||
      { $SUDO mkdir -p "$cache" && $SUDO chown "$(id -u):$(id -g)" "$cache"; } ||
      fail "could not make the cache $cache"
  fi
  [ -w "$cache" ] ||
    fail "the cache $cache is not writable by $(id -un): chown it, or set $1 to a folder of your own"
  # The lock is taken on a descriptor open for reading: a lock file that
  # another user made serves as well.
  [ -e "$cache/.lock" ] || : >"$cache/.lock"
  exec 9<"$cache/.lock"
  flock 9 || fail "could not lock $cache"
}
