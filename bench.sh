#!/usr/bin/env bash
# Installs what is missing, builds the release, and prints the performance table, measured on a
# display of its own. Anything else that runs on the machine meanwhile shows in the figures.
set -euo pipefail
cd "$(dirname "$0")"

{
  tools/install_packages.sh all
  cmake --preset release --log-level=WARNING -DTILEGROVE_TESTS=ON
  cmake --build --preset release --target tilegrove-bench
} >&2

# Waiting for the display's next refresh would make every frame as long as every other.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_VSYNC=0
exec xvfb-run --auto-servernum --server-args='-screen 0 640x1200x24 -nocursor -noreset' \
  build/release/tilegrove-bench
