#!/usr/bin/env bash
# Renders our drawings (resources/pictures/*.svg) into the pictures the program carries:
# the logo of the login windows and of every document footer, the frame's background and the
# toolbar's background. Run it after changing a drawing and commit the pictures.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
res="$(cd "$here/.." && pwd)"
build="${TMPDIR:-/tmp}/kalvion-picture-prep"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
render() { QT_QPA_PLATFORM=offscreen "$build/render_picture" "$@"; }
# The footer places the logo in 1135 x 146 mils; 400 pixels wide keeps that shape.
render "$res/pictures/logo.svg" "$res/Kalvion-program-400px.jpg" 400 51 92
render "$res/pictures/background.svg" "$res/background.jpg" 1600 1000 88
render "$res/pictures/pozadina.svg" "$res/pozadina.jpg" 1600 80 90
