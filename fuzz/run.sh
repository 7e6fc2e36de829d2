#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time, one after the
# other: pipeline_fuzzer (the generator), chain_fuzzer (the C chain in
# memory, from C text to the output text) and plan_reader_fuzzer (zel2c's
# readers of the plan file and of the generator's output).
#
# Usage: bash fuzz/run.sh [BUILD_DIR] [SECONDS] [EXTRA_LIBFUZZER_FLAGS...]
#   BUILD_DIR  build folder (default build-fuzz), configured with
#              -DADJOINT_FUZZ=ON; it also receives the working corpora and
#              any crash artifacts.
#   SECONDS    fuzzing time of each target (default 60).
#   Extra flags go to libFuzzer as they are (-seed=N, -jobs=N, ...); the last
#   of a repeated flag wins. FUZZ_TARGETS="chain_fuzzer ..." runs only the
#   targets named.
#
# CMake builds the target (fuzz/CMakeLists.txt) with clang++, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer. When clang++ or its
# fuzzer runtime is missing, as on a fresh machine, the script installs the
# Debian packages clang and libclang-rt-14-dev with apt-get (as root only).
# Each target's committed seed corpus (tests/fuzz/corpus, chain_corpus,
# plan_reader_corpus) is copied into BUILD_DIR/corpus-TARGET, which the run
# extends, so the repository's corpora are never changed. The script exits
# non-zero when the build fails, when two passes over a target's seeds
# report different coverage (the fuzzed path must be deterministic, so that
# a finding replays), or when a run leaves a crash, timeout or
# out-of-memory artifact in BUILD_DIR/artifacts (named TARGET-crash-...).
#
# To look at an artifact: ASAN_OPTIONS=detect_leaks=0 BUILD_DIR/fuzz/TARGET
# -detect_leaks=0 ARTIFACT (the program's messages show when -close_fd_mask is
# left out; chain_fuzzer prints the source and the output that does not
# parse). To shrink it: add -minimize_crash=1 -max_total_time=60
# -exact_artifact_path=OUT.
set -euo pipefail

# The whole script is functions, all read in full before main runs (its call
# is the last line), so editing or updating this file during a run cannot
# change the running script.
main() {
  ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  BUILD_ARG="${1:-build-fuzz}"
  SECONDS_TO_RUN="${2:-60}"
  shift $(( $# < 2 ? $# : 2 ))
  EXTRA_FLAGS=("$@")

  if ! [[ "$SECONDS_TO_RUN" =~ ^[0-9]+$ ]]; then
    echo "run.sh: SECONDS must be a whole number, got '$SECONDS_TO_RUN'" >&2
    exit 2
  fi
  mkdir -p "$BUILD_ARG"
  BUILD="$(cd "$BUILD_ARG" && pwd)"
  if [[ "$BUILD" == "$ROOT/build" ]]; then
    echo "run.sh: $ROOT/build is the main build folder; choose another" >&2
    exit 2
  fi

  # True when clang++ links a libFuzzer program with both sanitizers.
  fuzzer_links() {
    command -v "${CXX:-clang++}" >/dev/null 2>&1 &&
      echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        "${CXX:-clang++}" -x c++ - -fsanitize=fuzzer,address,undefined -o "$BUILD/.probe" >/dev/null 2>&1
  }
  if ! fuzzer_links; then
    if [[ "$(id -u)" -ne 0 ]] || ! command -v apt-get >/dev/null 2>&1; then
      echo "run.sh: clang++ with the libFuzzer runtime is required (Debian packages clang and" \
        "libclang-rt-14-dev); install them as root, or set CXX to a clang++ that has it" >&2
      exit 1
    fi
    echo "run.sh: clang++ or the libFuzzer runtime is missing; installing clang and libclang-rt-14-dev"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
    if ! fuzzer_links; then
      echo "run.sh: ${CXX:-clang++} still cannot link a fuzz target" >&2
      exit 1
    fi
  fi

  cmake -S "$ROOT" -B "$BUILD" -DADJOINT_FUZZ=ON -DADJOINT_TESTS=OFF -DADJOINT_INSTALL=OFF
  TARGETS=(${FUZZ_TARGETS:-pipeline_fuzzer chain_fuzzer plan_reader_fuzzer})
  cmake --build "$BUILD" --target "${TARGETS[@]}" -j"$(nproc)"

  # Trees are never freed by design; libFuzzer's -detect_leaks=0 below also
  # keeps it from running every input a second time to look for leaks.
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  ARTIFACTS="$BUILD/artifacts"
  mkdir -p "$ARTIFACTS"
  # Artifacts already present belong to earlier runs; only new ones fail this run.
  STAMP="$BUILD/.run-start"
  touch "$STAMP"
  status=0
  for target in "${TARGETS[@]}"; do
    fuzz_target "$target" || status=1
  done

  mapfile -t found < <(find "$ARTIFACTS" -maxdepth 1 -type f \( -name '*crash-*' -o -name '*timeout-*' \
    -o -name '*oom-*' -o -name '*leak-*' \) -newer "$STAMP")
  if (( status != 0 || ${#found[@]} > 0 )); then
    echo "run.sh: FINDING" >&2
    for f in "${found[@]}"; do echo "  $f" >&2; done
    echo "run.sh: reproduce with: ASAN_OPTIONS=detect_leaks=0 $BUILD/fuzz/TARGET ARTIFACT" >&2
    exit 1
  fi
  echo "run.sh: no findings"
}

# Each target's seeds, longest input and dictionary (none for C text).
seeds_of() {
  case "$1" in
    pipeline_fuzzer) echo "$ROOT/tests/fuzz/corpus" ;;
    chain_fuzzer) echo "$ROOT/tests/fuzz/chain_corpus" ;;
    plan_reader_fuzzer) echo "$ROOT/tests/fuzz/plan_reader_corpus" ;;
    *) echo "run.sh: no target $1" >&2; return 1 ;;
  esac
}
max_len_of() { [[ "$1" == pipeline_fuzzer ]] && echo 4096 || echo 8192; }
dict_flags_of() { [[ "$1" == chain_fuzzer ]] || echo "-dict=$ROOT/fuzz/zel.dict"; }

# Checks that the target's seeds give the same coverage twice, then fuzzes
# it for SECONDS_TO_RUN; false when libFuzzer reports a finding.
fuzz_target() {
  local target="$1" seeds corpus binary
  seeds="$(seeds_of "$target")" || return 1
  corpus="$BUILD/corpus-$target"
  binary="$BUILD/fuzz/$target"
  mkdir -p "$corpus"
  cp -r "$seeds/." "$corpus/"

  # The coverage of the committed seeds must be the same on every run, so
  # that a finding replays: two passes over them, without fuzzing, must
  # report the same edges and features.
  coverage_of_seeds() {
    (cd "$BUILD" && "$binary" -runs=0 -close_fd_mask=3 -detect_leaks=0 -max_len="$(max_len_of "$target")" \
      "$seeds" 2>&1) | grep -o 'INITED cov: [0-9]* ft: [0-9]*' | head -n 1
  }
  local first_coverage second_coverage
  first_coverage="$(coverage_of_seeds)"
  second_coverage="$(coverage_of_seeds)"
  if [[ -z "$first_coverage" || "$first_coverage" != "$second_coverage" ]]; then
    echo "run.sh: $target: the seeds' coverage differs from run to run ('$first_coverage', then" \
      "'$second_coverage'): the fuzzed path is not deterministic" >&2
    return 1
  fi
  echo "run.sh: $target: seeds' coverage, the same on two runs: $first_coverage"

  echo "run.sh: $target: fuzzing for ${SECONDS_TO_RUN}s"
  local dict
  dict="$(dict_flags_of "$target")"
  (
    cd "$BUILD"
    "$binary" "$corpus" \
      -max_total_time="$SECONDS_TO_RUN" \
      -max_len="$(max_len_of "$target")" \
      -timeout=10 \
      -rss_limit_mb=2048 \
      ${dict:+"$dict"} \
      -close_fd_mask=3 \
      -detect_leaks=0 \
      -print_final_stats=1 \
      -artifact_prefix="$ARTIFACTS/$target-" \
      "${EXTRA_FLAGS[@]}"
  )
}

main "$@"
