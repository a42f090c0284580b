# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tarvel needs that are not installed yet.
# Sourced by the other scripts.
tarvel_install_deps() {
  local wanted=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
                libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils
                poppler-utils qt6-qpa-plugins xclip xdotool openbox help2man bash-completion "$@")
  local missing=()
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
