#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: install what is missing (idempotent),
# and point ccache at the project root so clones in other folders share hits.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ROOT

need=()
for pkg in cmake ninja-build g++ lld ccache libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export JOBS
