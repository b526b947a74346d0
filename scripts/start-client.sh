#!/usr/bin/env bash
# Starts the built client as ./run does, with the arguments given. The tree built elsewhere
# (a test's build folder) is named by VEXMOR_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec "${VEXMOR_BUILD_DIR:-$root/build}/bin/vexmor" "$@"
