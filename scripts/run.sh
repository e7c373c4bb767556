#!/usr/bin/env bash
# Installs what is missing, builds Kalvion and starts it in a data folder (default ~/Kalvion),
# where it keeps kalvion.db and NIVASK.INI. A data folder it makes is readable by its owner only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="${1:-$HOME/Kalvion}"
"$root/scripts/install-deps.sh"
build=${KALVION_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target kalvion
[ -d "$data" ] || mkdir -p -m 0700 -- "$data"
cd "$data"
exec "$build/src/app/kalvion"
