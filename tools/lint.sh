#!/usr/bin/env bash
# Runs clang-tidy on the source files given, or on all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang cannot read GCC's precompiled headers, so this has a build tree of its own.
cmake --preset release -B build/lint --log-level=WARNING \
  -DTILEGROVE_TESTS=ON -DTILEGROVE_WARNINGS_AS_ERRORS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
(($# > 0)) || mapfile -t files < <(find src harness tests tools bench -name '*.cpp')
printf '%s\0' "${files[@]:-$@}" |
  xargs -0 -n 1 -P "${JOBS:-$(nproc)}" clang-tidy -p build/lint --quiet \
    --extra-arg=-Wno-unknown-warning-option --extra-arg=-fno-caret-diagnostics
