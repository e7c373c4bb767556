#!/usr/bin/env bash
# Builds the Debian package kalvion_<version>_<arch>.deb (the program, kalvion-print,
# kalvion-admin, the menu entry and the user guide) in build-package/ and prints its path.
# Install it with: sudo apt install ./build-package/kalvion_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKALVION_TESTS=OFF -DKALVION_BENCHMARKS=OFF
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
ls -1 "$PWD"/build-package/kalvion_*.deb
