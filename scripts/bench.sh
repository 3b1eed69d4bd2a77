#!/usr/bin/env bash
# What a learner feels, measured: builds vellum in release mode (build-release/),
# runs the benchmark programs of bench/ RUNS times (default 7) on the demo bank,
# and prints one table of every figure's median, minimum and maximum. The figures
# go to docs/bench/figures.json, the click-to-painted times by page size to
# docs/bench/click-to-painted.png.
#
#   bash scripts/bench.sh [--bank FILE] [--large]
#
#   --bank FILE  take the figures on this bank (with the demo key) instead of the
#                demo bank (or BANK=FILE)
#   --large      also on a generated bank of 50 000 questions, side by side
#   RUNS=N       runs of the measurements (default 7)
#   SOAK=0       skip the long session (1000 page switches, 200 markings)
#   BUILD_DIR, OUT_DIR  the build folder and the folder of the figures
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${RUNS:-7}"
SOAK="${SOAK:-1}"
BANK="${BANK:-}"
BUILD_DIR="${BUILD_DIR:-build-release}"
OUT_DIR="${OUT_DIR:-docs/bench}"
LARGE=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bank) BANK="$2"; shift 2 ;;
    --large) LARGE=1; shift ;;
    *) echo "usage: bash scripts/bench.sh [--bank FILE] [--large]" >&2; exit 2 ;;
  esac
done
if [ -n "$BANK" ] && [ ! -f "$BANK" ]; then
  echo "bench: no bank file $BANK" >&2
  exit 2
fi
[ -n "$BANK" ] && BANK="$(realpath "$BANK")"

# The benchmarks need a display: a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_UNDER_XVFB:-}" ]; then
  export BENCH_UNDER_XVFB=1
  args=()
  [ -n "$BANK" ] && args+=(--bank "$BANK")
  [ "$LARGE" = 1 ] && args+=(--large)
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "${args[@]}"
fi

# Release build of the program, its folder, the bank tool and the benchmarks (the
# benchmarks use the test helpers, so the tests are configured but not built).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$BUILD_DIR"
build_log="$BUILD_DIR/bench-build.log"
echo "Building in release mode into $BUILD_DIR (log: $build_log)" >&2
if ! { cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUM_BENCHMARKS=ON -DBUILD_TESTING=ON \
         "${launcher[@]}" &&
       cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target vellum program_settings program_pages \
         program_images demo_bank vellum-bank bench_start bench_learner bench_report; } >"$build_log" 2>&1; then
  tail -n 30 "$build_log" >&2
  echo "bench: the build failed (see $build_log)" >&2
  exit 1
fi

export QTWEBENGINE_DISABLE_SANDBOX=1 FC_LANG=zh-cn
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-qt.webenginecontext.info=false}"
work="$BUILD_DIR/bench-runs"
rm -rf "$work"
mkdir -p "$work" "$OUT_DIR"
# What the programs and the web engine say on stderr goes here, not between the figures.
errors="$work/stderr.log"

# The columns: the demo bank (or the given one), and the large generated bank.
names=("demo")
banks=("")
if [ -n "$BANK" ]; then
  names=("bank")
  banks=("$BANK")
fi
if [ "$LARGE" = 1 ]; then
  tool="$BUILD_DIR/tools/bank/vellum-bank"
  large="$BUILD_DIR/bench-large.db"
  if "$tool" --help 2>&1 | grep -qw generate; then
    if [ ! -f "$large" ]; then
      echo "Generating the large bank (50 000 questions) into $large"
      "$tool" generate --settings config/vellum.ini --seed 1 --questions 50000 --words 20000 --history 200000 "$large" >&2
    fi
    names+=("large")
    banks+=("$(realpath "$large")")
  else
    echo "bench: this vellum-bank has no 'generate' command; the large column is skipped" >&2
  fi
fi

bank_args() { [ -n "$1" ] && printf '%s\n' --bank "$1"; return 0; }

for run in $(seq 1 "$RUNS"); do
  for i in "${!names[@]}"; do
    echo "run $run/$RUNS: ${names[$i]}" >&2
    mapfile -t extra < <(bank_args "${banks[$i]}")
    "$BUILD_DIR/bench/bench_start" "${extra[@]}" >>"$work/${names[$i]}.tsv" 2>>"$errors"
    "$BUILD_DIR/bench/bench_learner" "${extra[@]}" >>"$work/${names[$i]}.tsv" 2>>"$errors"
  done
done
if [ "$SOAK" != 0 ]; then
  for i in "${!names[@]}"; do
    echo "long session: ${names[$i]} (a few minutes)" >&2
    mapfile -t extra < <(bank_args "${banks[$i]}")
    "$BUILD_DIR/bench/bench_learner" --soak "${extra[@]}" >>"$work/${names[$i]}.tsv" 2>>"$errors"
  done
fi

columns=()
for i in "${!names[@]}"; do
  columns+=("${names[$i]}=$work/${names[$i]}.tsv")
done
"$BUILD_DIR/bench/bench_report" --cores "$(nproc)" --runs "$RUNS" \
  --json "$OUT_DIR/figures.json" --png "$OUT_DIR/click-to-painted.png" "${columns[@]}" 2>>"$errors" ||
  { tail -n 5 "$errors" >&2; exit 1; }
echo "Figures: $OUT_DIR/figures.json, plot: $OUT_DIR/click-to-painted.png; the programs' messages: $errors"
