#!/usr/bin/env bash
# Installs the Debian 12 packages Kestrel builds, runs and tests with. Safe to run again: it
# only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # libraries
  qt6-base-dev libqt6opengl6-dev nlohmann-json3-dev libgraphicsmagick++1-dev
  libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 qt6-qpa-plugins
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libasound2-dev
  # test fixtures are made with these
  graphicsmagick ffmpeg
  # tests and benchmarks (view3dscene brings tovrmlx3d, which checks the VRML worlds)
  libgtest-dev libbenchmark-dev xvfb xauth view3dscene
  libx11-dev libxfixes-dev xdotool imagemagick
  # the scene exchange is tested through the X clipboard
  xclip
  # printed storyboards are checked with these
  qpdf poppler-utils
  # scripts' RTF is checked against what these word processors write and read
  libreoffice-writer-nogui pandoc
  # shot lists are opened in LibreOffice's spreadsheet; text burnt into movies is read by OCR
  libreoffice-calc-nogui tesseract-ocr
  # the desktop entry and file types are checked with these
  desktop-file-utils libxml2-utils
  # fonts the views draw with
  fonts-dejavu-core fonts-wine fonts-liberation2
  # glTF scenes are imported into Blender (its importer needs numpy) and checked by the Khronos
  # validator, which npm installs at test time and node runs
  blender python3-numpy nodejs
)
# Node from elsewhere may bring its own npm, which Debian's npm package conflicts with.
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
