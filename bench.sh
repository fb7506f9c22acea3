#!/usr/bin/env bash
# Installs what is missing, builds the release, and prints the performance table for a desktop
# window and for one with a phone's pixels, each measured on a display of its own. Anything else
# that runs on the machine meanwhile shows in the figures.
set -euo pipefail
cd "$(dirname "$0")"

{
  tools/install_packages.sh all
  cmake --preset release --log-level=WARNING -DTILEGROVE_TESTS=ON
  cmake --build --preset release --target tilegrove-bench
} >&2

# Waiting for the display's next refresh would make every frame as long as every other.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_VSYNC=0
for height in 1080 2160; do
  screen="$((height / 2 + 100))x$((height + 120))x24"
  TILEGROVE_WINDOW_HEIGHT=$height xvfb-run --auto-servernum \
    --server-args="-screen 0 $screen -nocursor -noreset" build/release/tilegrove-bench
done
