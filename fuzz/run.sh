#!/usr/bin/env bash
# Builds the pipeline fuzz target and runs it for a bounded time.
#
# Usage: bash fuzz/run.sh [BUILD_DIR] [SECONDS] [EXTRA_LIBFUZZER_FLAGS...]
#   BUILD_DIR  build folder (default build-fuzz), configured with
#              -DADJOINT_FUZZ=ON; it also receives the working corpus and any
#              crash artifacts.
#   SECONDS    fuzzing time (default 60).
#   Extra flags go to libFuzzer as they are (-seed=N, -jobs=N, ...); the last
#   of a repeated flag wins.
#
# CMake builds the target (fuzz/CMakeLists.txt) with clang++, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer. When clang++ or its
# fuzzer runtime is missing, as on a fresh machine, the script installs the
# Debian packages clang and libclang-rt-14-dev with apt-get (as root only).
# The committed seed corpus tests/fuzz/corpus is copied into BUILD_DIR/corpus,
# which the run extends, so the repository's corpus is never changed. The
# script exits non-zero when the build fails, when two passes over the seeds
# report different coverage (the fuzzed path must be deterministic, so that a
# finding replays), or when the run leaves a crash, timeout or out-of-memory
# artifact in BUILD_DIR/artifacts.
#
# To look at an artifact: ASAN_OPTIONS=detect_leaks=0 BUILD_DIR/fuzz/pipeline_fuzzer
# -detect_leaks=0 ARTIFACT (the program's messages show when -close_fd_mask is
# left out). To shrink it: add -minimize_crash=1 -max_total_time=60
# -exact_artifact_path=OUT.
set -euo pipefail

# The whole script is one function, read in full before it runs, so editing
# or updating this file during a run cannot change the running script.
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
  cmake --build "$BUILD" --target pipeline_fuzzer -j"$(nproc)"
  TARGET="$BUILD/fuzz/pipeline_fuzzer"

  # Working corpus: the committed seeds plus whatever earlier runs here found.
  CORPUS="$BUILD/corpus"
  ARTIFACTS="$BUILD/artifacts"
  mkdir -p "$CORPUS" "$ARTIFACTS"
  cp -r "$ROOT/tests/fuzz/corpus/." "$CORPUS/"

  # Trees are never freed by design; libFuzzer's -detect_leaks=0 below also
  # keeps it from running every input a second time to look for leaks.
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

  # The coverage of the committed seeds must be the same on every run, so
  # that a finding replays: two passes over them, without fuzzing, must
  # report the same edges and features.
  coverage_of_seeds() {
    (cd "$BUILD" && "$TARGET" -runs=0 -close_fd_mask=3 -detect_leaks=0 "$ROOT/tests/fuzz/corpus" 2>&1) |
      grep -o 'INITED cov: [0-9]* ft: [0-9]*' | head -n 1
  }
  first_coverage="$(coverage_of_seeds)"
  second_coverage="$(coverage_of_seeds)"
  if [[ -z "$first_coverage" || "$first_coverage" != "$second_coverage" ]]; then
    echo "run.sh: the seeds' coverage differs from run to run ('$first_coverage', then" \
      "'$second_coverage'): the fuzzed path is not deterministic" >&2
    exit 1
  fi
  echo "run.sh: seeds' coverage, the same on two runs: $first_coverage"

  # Artifacts already present belong to earlier runs; only new ones fail this run.
  STAMP="$BUILD/.run-start"
  touch "$STAMP"
  echo "run.sh: fuzzing for ${SECONDS_TO_RUN}s"
  status=0
  (
    cd "$BUILD"
    "$TARGET" "$CORPUS" \
      -max_total_time="$SECONDS_TO_RUN" \
      -max_len=4096 \
      -timeout=10 \
      -rss_limit_mb=2048 \
      -dict="$ROOT/fuzz/zel.dict" \
      -close_fd_mask=3 \
      -detect_leaks=0 \
      -print_final_stats=1 \
      -artifact_prefix="$ARTIFACTS/" \
      "${EXTRA_FLAGS[@]}"
  ) || status=$?

  mapfile -t found < <(find "$ARTIFACTS" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'leak-*' \) -newer "$STAMP")
  if (( status != 0 || ${#found[@]} > 0 )); then
    echo "run.sh: FINDING (libFuzzer exit status $status)" >&2
    for f in "${found[@]}"; do echo "  $f" >&2; done
    echo "run.sh: reproduce with: ASAN_OPTIONS=detect_leaks=0 $TARGET ARTIFACT" >&2
    exit 1
  fi
  echo "run.sh: no findings"
}

main "$@"
