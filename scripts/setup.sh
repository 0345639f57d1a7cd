# Shared by scripts/run and scripts/test: installs what a fresh Debian 12 machine lacks and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    build-essential cmake ninja-build pkg-config python3 clang-format git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-image-formats-plugins
    qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
    libgl-dev
    libsqlite3-dev libxlsxwriter-dev libcups2-dev libwebp-dev libsodium-dev zlib1g-dev
    cups-daemon
    fonts-noto-core fonts-noto-color-emoji fonts-dejavu-core
    xvfb xauth libxcb1-dev
    locales
    poppler-utils
    python3-openpyxl
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Installing packages needs root or sudo: $*" >&2
        return 1
    fi
}

# Only the fuzz preset (scripts/fuzz) needs these; the program and its tests build with gcc. Clang 16,
# since the standard library's source_location needs a compiler newer than Debian's default clang 14.
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)

# install_missing_packages [PACKAGE...]: installs those of the packages (PACKAGES by default) that are
# missing.
install_missing_packages() {
    local wanted=("$@")
    if [ "${#wanted[@]}" -eq 0 ]; then
        wanted=("${PACKAGES[@]}")
    fi
    local missing=()
    local pkg
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_preset() {
    local preset="$1"
    cmake --preset "$preset" -S "$ROOT" >/dev/null
    cmake --build --preset "$preset" --parallel "$(nproc)"
}
