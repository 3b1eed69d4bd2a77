#!/usr/bin/env bash
# Builds the Debian package of vellum from the program build in build/ (CPack),
# checks it (lintian, the AppStream metadata, the desktop entry), and, as root or
# with sudo, installs it with apt and starts the installed program: --version,
# then a start on a fresh home under a virtual X display that must paint its
# first page. Exits non-zero on a lintian error or a failed start.
#
#   bash scripts/package.sh      -> build/package/vellum_<version>_<arch>.deb
#
#   INSTALL=0  build and check the package only, do not install it
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh dpkg-dev file lintian appstream desktop-file-utils

# The program build CI already has; made here when there is none.
if [ ! -f build/build.ninja ]; then
  BUILD_TESTING=OFF bash scripts/setup.sh
fi
cmake --build build --parallel "${JOBS:-$(nproc)}" --target vellum program_settings program_pages program_images \
  demo_bank vellum_icons vellum_docs

out=build/package
rm -rf "$out"
cpack --config build/CPackConfig.cmake -B "$out" >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
deb="$(ls "$out"/vellum_*.deb)"
echo "Package: $deb"
dpkg-deb --field "$deb" Version Depends

appstreamcli validate --no-net build/packaging/org.vellum.Vellum.metainfo.xml
desktop-file-validate packaging/org.vellum.Vellum.desktop
# Errors fail the build; warnings are printed (the README says why each stays).
lintian --fail-on error --tag-display-limit 0 "$deb"

[ "${INSTALL:-1}" = 1 ] || exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "Not root and no sudo without a password: the package is not installed here."
    exit 0
  fi
  sudo="sudo"
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null

version="$(dpkg-deb --field "$deb" Version)"
said="$(/usr/bin/vellum --version)"
echo "$said"
[ "$said" = "vellum $version" ] || { echo "vellum --version said '$said', the package is $version" >&2; exit 1; }

# A start on a fresh home: the demo bank is copied into the user's data folder and
# the first page paints.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
unset VELLUM_DATABASE_KEY
if ! VELLUM_REPORT_PAINT=1 xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    /usr/bin/vellum >"$1/stdout" 2>"$1/stderr" &
    p=$!
    for _ in $(seq 1 600); do
      if grep -q "vellum: first page painted" "$1/stdout"; then kill "$p"; wait "$p"; exit 0; fi
      kill -0 "$p" 2>/dev/null || break
      sleep 0.2
    done
    kill "$p" 2>/dev/null
    exit 1' _ "$home"; then
  tail -n 30 "$home/stderr" >&2
  echo "The installed vellum did not paint its first page." >&2
  exit 1
fi
[ -f "$home/data/vellum/Data/MedicalDB EN.DB" ] || { echo "No bank in the user's data folder after the start." >&2; exit 1; }
echo "Installed and started: $(command -v vellum), the learner's files in $home/data/vellum"
