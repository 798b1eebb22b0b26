#!/usr/bin/env bash
# Builds the coredata libFuzzer target with clang (ASan + UBSan) and runs it for about
# 20 seconds (FUZZ_SECONDS to change). Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
cd "$(dirname "$0")/../.."

dir=build/fuzz
seconds=${FUZZ_SECONDS:-20}
mkdir -p "$dir"
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DVORSINT_SANITIZE=address,undefined -DVORSINT_WERROR=OFF \
  -DVORSINT_BUILD_BENCH=OFF -DVORSINT_FUZZ=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target coredata_fuzz

corpus="$dir/corpus"
mkdir -p "$corpus"
# The target writes one valid seed per reader into the corpus before it starts.
VORSINT_FUZZ_SEEDS="$corpus" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$dir/tests/fuzz/coredata_fuzz" -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
  -timeout=10 -rss_limit_mb=2048 "$corpus"
