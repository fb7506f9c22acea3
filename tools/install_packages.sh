#!/usr/bin/env bash
# Installs those of the packages in packages.txt that are missing.
# Usage: install_packages.sh play|all
set -euo pipefail
list="$(dirname "$0")/../packages.txt"

case "${1:-}" in
  play) last='/^# To test/' ;;
  all) last='$' ;;
  *) echo "usage: $0 play|all" >&2; exit 2 ;;
esac
mapfile -t wanted < <(sed -n "1,${last}p" "$list" | grep -Ev '^(#|$)')

if ! command -v apt-get >/dev/null; then
  echo "This system has no apt. Make sure that it has its own versions of: ${wanted[*]}" >&2
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed* ]] || missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
echo "Installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
