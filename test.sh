#!/usr/bin/env bash
# Installs what is missing, checks the formatting, and runs every test under the address and
# undefined-behaviour sanitizers. Needs no display and no sound card.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_packages.sh all
find src harness tests tools bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

cmake --preset sanitize --log-level=WARNING
cmake --build --preset sanitize
ctest --preset sanitize --parallel "$(nproc)"
