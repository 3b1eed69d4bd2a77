#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program on a
# temporary home: it must name the build's version, copy the demo bank and the
# settings into the user's folders, paint its first page, and write nothing
# under the prefix.
#   installed_program.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }
for f in bin/vellum share/vellum/images/Template share/vellum/Data/"MedicalDB EN.DB" share/vellum/vellum.ini \
         share/vellum/MedicalSrv.wsdl share/applications/org.vellum.Vellum.desktop \
         share/metainfo/org.vellum.Vellum.metainfo.xml share/icons/hicolor/scalable/apps/org.vellum.Vellum.svg \
         share/icons/hicolor/16x16/apps/org.vellum.Vellum.png share/icons/hicolor/256x256/apps/org.vellum.Vellum.png \
         share/man/man1/vellum.1.gz share/doc/vellum/copyright share/doc/vellum/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "the installation lacks $f"
done

said="$("$prefix/bin/vellum" --version)"
[ "$said" = "vellum $version" ] || fail "vellum --version said '$said', the build is $version"

# A learner's home, nothing of vellum in it yet.
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset VELLUM_DATABASE_KEY
# The prefix is the learner's read-only system folder: nothing in it may change.
chmod -R a-w "$prefix"
listing() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before="$(listing)"

VELLUM_REPORT_PAINT=1 "$prefix/bin/vellum" >"$work/stdout" 2>"$work/stderr" &
pid=$!
for _ in $(seq 1 3000); do
  grep -q "vellum: first page painted" "$work/stdout" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "vellum: first page painted" "$work/stdout"; then
  tail -n 30 "$work/stderr" >&2
  fail "the installed program did not paint its first page"
fi

bank="$XDG_DATA_HOME/vellum/Data/MedicalDB EN.DB"
[ -f "$bank" ] || fail "no bank in the user's data folder ($bank)"
cmp -s "$bank" "$prefix/share/vellum/Data/MedicalDB EN.DB" || fail "the user's bank is not the shipped demo"
[ -w "$bank" ] || fail "the user's bank is not writable"
cmp -s "$XDG_CONFIG_HOME/vellum/vellum.ini" "$prefix/share/vellum/vellum.ini" || fail "the settings were not copied"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ "$(listing)" = "$before" ] || fail "the program changed files under the prefix"
echo "PASS: the installed program $version started from $prefix on its own data in $XDG_DATA_HOME/vellum"
