#!/usr/bin/env bash
# Fuzzes every target of the checked build for a bounded time each
# (FUZZ_SECONDS, default 45), JOBS targets at a time (default 2). New inputs stay
# in build-asan/fuzz-work/<target>/corpus; an input that fails is saved in
# build-asan/fuzz-work/<target>/findings/ and fails the run. Keep each finding:
# fix it, then add the input to fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-asan.sh
source scripts/sanitizer-env.sh

seconds="${FUZZ_SECONDS:-45}"
work="build-asan/fuzz-work"
mapfile -t targets < build-asan/fuzz/targets.txt

fuzz_one() {
  local name="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  local inputs=("$dir/corpus" "fuzz/corpus/$name")
  [ -d "fuzz/regressions/$name" ] && inputs+=("fuzz/regressions/$name")
  local start=$SECONDS
  if "build-asan/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/" "${inputs[@]}" > "$dir/log" 2>&1; then
    echo "fuzz_$name: clean after $((SECONDS - start)) s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz_$name: FINDING after $((SECONDS - start)) s, input in $dir/findings/:"
    ls "$dir/findings"
    tail -n 60 "$dir/log"
    return 1
  fi
}
export -f fuzz_one
export seconds work

printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-2}" -I{} bash -c 'fuzz_one "$1"' _ {}
