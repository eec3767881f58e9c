#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Idempotent: asks dpkg first and touches apt only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make ninja-build lld ccache pkg-config
  # toolkit and libraries
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev wx-common libgtk-3-dev libx11-dev
  libical-dev libcurl4-openssl-dev liblua5.2-dev nlohmann-json3-dev
  uuid-dev zlib1g-dev libssl-dev libsecret-1-dev libexpat1-dev
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the desktop's calendar store and its client library (the store helper only)
  libecal2.0-dev libedataserver1.2-dev evolution-data-server
  # run time data
  tzdata locales-all gettext zip unzip
  fonts-liberation2 fonts-dejavu-core
  # tests
  libgtest-dev libxtst-dev xvfb xauth xdotool imagemagick x11-utils dbus-daemon gnome-keyring
  xcompmgr openbox trayer
  # skin add-ons: difference files and their line endings
  patch dos2unix
  python3 python3-icalendar
  # printed pages read back as text and pictures
  poppler-utils
  # network peers: nginx (its DAV module serves PUT, DELETE and MOVE), FTP and FTPS, and the test CA
  nginx-light python3-pyftpdlib python3-openssl openssl
  # CalDAV peers
  python3-radicale xandikos
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
