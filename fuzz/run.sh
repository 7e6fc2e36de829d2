#!/usr/bin/env bash
# Builds the pipeline fuzz target and runs it for a bounded time.
#
# Usage: bash fuzz/run.sh [BUILD_DIR] [SECONDS] [EXTRA_LIBFUZZER_FLAGS...]
#   BUILD_DIR  build folder, relative to the current directory (default
#              build-fuzz); it receives the objects, the target, the working
#              corpus and any crash artifacts.
#   SECONDS    fuzzing time (default 60).
#   Extra flags go to libFuzzer as they are (-seed=N, -jobs=N, ...); the last
#   of a repeated flag wins.
#
# The target is built with clang++ and libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer from zel/*.cpp and adjoint/*.cpp (all but the
# entry point adjoint/main.cpp). The committed seed corpus tests/fuzz/corpus
# is copied into BUILD_DIR/corpus, which the run extends, so the repository's
# corpus is never changed. The script exits non-zero when the build fails or
# when the run leaves a crash, timeout or out-of-memory artifact; the
# artifacts are in BUILD_DIR/artifacts. When clang++ or the fuzzer runtime is
# missing it installs clang and libclang-rt-14-dev with apt-get, as root only.
#
# To look at an artifact: ASAN_OPTIONS=detect_leaks=0 BUILD_DIR/pipeline_fuzzer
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

  SANITIZE=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

  find_compiler() {
    CXX_BIN="${CXX:-}"
    if [[ -z "$CXX_BIN" ]]; then
      for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null 2>&1; then CXX_BIN="$candidate"; break; fi
      done
    fi
    [[ -n "$CXX_BIN" ]] && command -v "$CXX_BIN" >/dev/null 2>&1
  }

  # True when the compiler links a libFuzzer program with both sanitizers.
  fuzzer_runtime_works() {
    local probe="$BUILD/.probe"
    mkdir -p "$probe"
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
      'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' \
      > "$probe/probe.cpp"
    "$CXX_BIN" "${SANITIZE[@]}" "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1
  }

  if ! find_compiler || ! fuzzer_runtime_works; then
    if [[ "$(id -u)" -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
      echo "run.sh: clang++ or the libFuzzer runtime is missing; installing clang and libclang-rt-14-dev"
      export DEBIAN_FRONTEND=noninteractive
      apt-get update -q
      apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
    else
      echo "run.sh: clang++ with the libFuzzer runtime is required (Debian packages clang and" \
        "libclang-rt-14-dev); install them as root, or set CXX to a clang++ that has it" >&2
      exit 1
    fi
    if ! find_compiler || ! fuzzer_runtime_works; then
      echo "run.sh: $CXX_BIN still cannot link a fuzz target; see $BUILD/.probe/log" >&2
      exit 1
    fi
  fi

  # Build: one object per source, rebuilt when the source or a header is newer.
  # The block recorder is built without sanitizers or coverage: it only keeps
  # the table of live blocks, and its work must add no features to the corpus.
  COMMON_FLAGS=(-std=c++17 -Wall -Wextra -g -fno-omit-frame-pointer)
  CXXFLAGS=("${COMMON_FLAGS[@]}" -O1 "${SANITIZE[@]}" -I"$ROOT" -I"$ROOT/adjoint")
  RECORDER_FLAGS=("${COMMON_FLAGS[@]}" -O2)
  RECORDER="$ROOT/fuzz/block_recorder.cpp"
  shopt -s nullglob
  SOURCES=()
  for src in "$ROOT"/zel/*.cpp "$ROOT"/adjoint/*.cpp "$ROOT/fuzz/pipeline_fuzzer.cpp" "$RECORDER"; do
    [[ "$src" == "$ROOT/adjoint/main.cpp" ]] && continue
    SOURCES+=("$src")
  done
  HEADERS=("$ROOT"/zel/*.h "$ROOT"/adjoint/*.h "$ROOT"/fuzz/*.h)
  shopt -u nullglob

  newest_header=0
  for h in "${HEADERS[@]}"; do
    t=$(stat -c %Y "$h")
    (( t > newest_header )) && newest_header=$t
  done

  object_of() {
    local rel="${1#"$ROOT"/}"
    echo "$BUILD/obj/${rel//\//_}.o"
  }

  mkdir -p "$BUILD/obj"
  OBJECTS=()
  STALE=()
  for src in "${SOURCES[@]}"; do
    obj="$(object_of "$src")"
    OBJECTS+=("$obj")
    if [[ ! -f "$obj" || "$src" -nt "$obj" ]] || (( $(stat -c %Y "$obj") < newest_header )); then
      STALE+=("$src")
    fi
  done

  compile_one() {
    local src="$1" obj
    obj="$(object_of "$src")"
    if [[ "$src" == "$RECORDER" ]]; then
      "$CXX_BIN" "${RECORDER_FLAGS[@]}" -c "$src" -o "$obj.tmp"
    else
      "$CXX_BIN" "${CXXFLAGS[@]}" -I"$ROOT/fuzz" -c "$src" -o "$obj.tmp"
    fi
    mv "$obj.tmp" "$obj"
  }

  echo "run.sh: compiling ${#STALE[@]} of ${#SOURCES[@]} sources with $CXX_BIN"
  JOBS="$(nproc 2>/dev/null || echo 2)"
  pids=()
  failed=0
  for src in "${STALE[@]}"; do
    compile_one "$src" &
    pids+=("$!")
    if (( ${#pids[@]} >= JOBS )); then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
    fi
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  if (( failed )); then
    echo "run.sh: build failed" >&2
    exit 1
  fi
  TARGET="$BUILD/pipeline_fuzzer"
  "$CXX_BIN" "${SANITIZE[@]}" "${OBJECTS[@]}" -o "$TARGET"

  # Working corpus: the committed seeds plus whatever earlier runs here found.
  CORPUS="$BUILD/corpus"
  ARTIFACTS="$BUILD/artifacts"
  mkdir -p "$CORPUS" "$ARTIFACTS"
  cp -r "$ROOT/tests/fuzz/corpus/." "$CORPUS/"

  # Trees are never freed by design; libFuzzer's -detect_leaks=0 below also
  # keeps it from running every input a second time to look for leaks.
  export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

  # Artifacts already present belong to earlier runs; only new ones fail this run.
  list_artifacts() {
    find "$ARTIFACTS" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
      -o -name 'oom-*' -o -name 'leak-*' \) -newer "$STAMP"
  }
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

  mapfile -t found < <(list_artifacts)
  if (( status != 0 || ${#found[@]} > 0 )); then
    echo "run.sh: FINDING (libFuzzer exit status $status)" >&2
    for f in "${found[@]}"; do echo "  $f" >&2; done
    echo "run.sh: reproduce with: ASAN_OPTIONS=detect_leaks=0 $TARGET ARTIFACT" >&2
    exit 1
  fi
  echo "run.sh: no findings"
}

main "$@"
