#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the whole benchmark suite once, pinned to one core, and writes
#   build/bench/results.json  every repetition of every case,
#   doc/perf/report.md      the tables (ours, floor, platform, ratios) and the machine,
#   doc/perf/ratios.png     ours/platform (and floor/platform) per export.
#
#   bash bench/report.sh            (core 14, 15 repetitions)
#   KEPRA_BENCH_CORE=14 KEPRA_BENCH_REPETITIONS=9 bash bench/report.sh
set -euo pipefail
cd "$(dirname "$0")/.."
core=${KEPRA_BENCH_CORE:-14}
repetitions=${KEPRA_BENCH_REPETITIONS:-15}
out=doc/perf

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
mkdir -p "$out"
# Random interleaving runs the repetitions of all cases in a shuffled order,
# so ours, the floor and the platform share the machine's drift.
taskset -c "$core" build/bench/bench/kepra_math_bench \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.02 --benchmark_out=build/bench/results.json --benchmark_out_format=json \
  --benchmark_format=console >/dev/null
build/bench/bench/kepra_math_bench --benchmark_list_tests=true >build/bench/cases.txt
flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' build/bench/CMakeCache.txt)
python3 bench/report.py build/bench/results.json "$out" --core "$core" --order build/bench/cases.txt \
  --flags "$flags"
gnuplot "$out/ratios.gp"
echo "wrote $out/report.md, $out/and $out/ratios.png"
