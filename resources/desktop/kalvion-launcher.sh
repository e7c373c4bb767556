#!/bin/sh
# Starts Kalvion in its data folder: ~/Kalvion, or the folder given as the first argument.
# A new folder is the user's alone (0700): it holds personal data.
set -e
folder="${1:-$HOME/Kalvion}"
if [ ! -d "$folder" ]; then
  mkdir -p -m 0700 "$folder"
fi
cd "$folder"
exec /usr/lib/kalvion/kalvion
