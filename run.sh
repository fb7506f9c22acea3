#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_packages.sh play
cmake --preset release --log-level=WARNING
cmake --build --preset release --target tilegrove
exec build/release/tilegrove
