#!/usr/bin/env bash
# Installs what building, running and testing Teczkomat needs on Debian 12 (as root).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
xargs -a "$here/debian-packages.txt" apt-get install -y -qq >/dev/null
