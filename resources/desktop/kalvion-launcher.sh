#!/bin/sh
# Starts Kalvion in its data folder: ~/Kalvion, or the one folder given (`kalvion MAPA`; a folder
# whose name starts with "-" after "--"). A new folder is the user's alone (0700): it holds
# personal data. Options (`kalvion --version`, `kalvion --help`) go to the program itself.
set -e
program=/usr/lib/kalvion/kalvion
case "${1-}" in
--) shift ;;
-*) exec "$program" "$@" ;;
esac
if [ $# -gt 1 ]; then
  echo "kalvion: zadajte najviše jednu mapu s podacima: kalvion [MAPA]" >&2
  exit 2
fi
folder="${1:-$HOME/Kalvion}"
if [ ! -d "$folder" ]; then
  mkdir -p -m 0700 -- "$folder"
fi
cd -- "$folder"
exec "$program"
