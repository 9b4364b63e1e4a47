#!/bin/sh
# Installs the build into a temporary prefix, moves that prefix elsewhere (as
# unpacking a package or copying an installation does) and checks it there.
#   packaging/test-install.sh BUILD_DIR
set -eu
build=${1:?usage: test-install.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/staged/usr" >/dev/null
mv "$scratch/staged" "$scratch/moved"
"$here/check-install.sh" "$scratch/moved/usr"
