#!/bin/sh
# Unpacks libsdl1.2-compat (SDL 1.2's API over SDL 2) into a folder, without
# installing it: it conflicts with libsdl1.2-dev, the original SDL 1.2 that
# the system keeps.  Does nothing when the folder is already complete.
#
# Usage: sh scripts/sdl12-compat.sh FOLDER
# Leaves in FOLDER:
#   pkgconfig/  sdl.pc and SDL_image.pc for PKG_CONFIG_PATH: the compatibility
#               layer's headers and library, and the system's SDL_image
#   lib/        libSDL-1.2.so.0 of the compatibility layer, for LD_LIBRARY_PATH
#               (the system's SDL_image links that name, and must find it here)
#   include/SDL the layer's headers, with the system's SDL_image.h beside
#               them so that its own #include "SDL.h" reaches the layer's
# Needs apt-get and dpkg (the base system), pkg-config and libsdl-image1.2-dev,
# and at run time libsdl2-2.0-0.
set -eu

dest=${1:?usage: sh scripts/sdl12-compat.sh FOLDER}
# The folder is removed and made anew, so it must be one of this script's:
# named sdl12-compat, inside this checkout (its real path, links followed),
# and, if it is there already, holding the marker this script leaves in it.
marker=.made-by-sdl12-compat
checkout=$(cd "$(dirname "$0")/.." && pwd -P)
refuse() {
    echo "sdl12-compat: refusing $dest: $*" >&2
    exit 1
}
[ "$(basename "$dest")" = sdl12-compat ] || refuse "the folder must be named sdl12-compat"
[ ! -L "$dest" ] || refuse "it is a symbolic link"
case /$dest/ in */../*) refuse "its path climbs with .." ;; esac
parent=$(dirname "$dest")
case $parent in
    /*) ;;
    *) parent=$(pwd -P)/$parent ;;
esac
# The nearest existing folder above it decides where it really lies.
existing=$parent
while [ ! -d "$existing" ]; do existing=$(dirname "$existing"); done
real=$(cd "$existing" && pwd -P)
case $real/ in
    "$checkout"/*) ;;
    *) refuse "it lies outside the checkout $checkout" ;;
esac

[ -f "$dest/pkgconfig/sdl.pc" ] && [ -e "$dest/lib/libSDL-1.2.so.0" ] && exit 0

if [ -e "$dest" ] && [ ! -f "$dest/$marker" ]; then
    refuse "it exists and was not made by this script (no $marker in it); remove it yourself"
fi
rm -rf "$dest"
mkdir -p "$dest/debs" "$dest/root" "$dest/lib" "$dest/include" "$dest/pkgconfig"
dest=$(cd "$dest" && pwd -P)
echo "made by scripts/sdl12-compat.sh, which removes this folder when it makes it anew" >"$dest/$marker"

# apt-get download needs the package lists; a system that has never fetched
# them (or has cleaned them) gets them once.
download() {
    (cd "$dest/debs" && apt-get download -q -o APT::Sandbox::User=root libsdl1.2-compat libsdl1.2-compat-dev) \
        >"$dest/download.log" 2>&1
}
if ! download; then
    apt-get update -q >"$dest/update.log" 2>&1 </dev/null || true
    if ! download; then
        cat "$dest/download.log" >&2
        echo "sdl12-compat: cannot download libsdl1.2-compat and libsdl1.2-compat-dev" >&2
        exit 1
    fi
fi
for deb in "$dest"/debs/*.deb; do
    dpkg -x "$deb" "$dest/root"
done

library=$(find "$dest/root" -name 'libSDL-1.2.so.1.*' -type f | head -n 1)
headers=$dest/root/usr/include/SDL
if [ -z "$library" ] || [ ! -f "$headers/SDL.h" ]; then
    echo "sdl12-compat: the packages hold no libSDL-1.2.so.1.* or SDL.h" >&2
    exit 1
fi
version=$(dpkg-deb -f "$dest"/debs/libsdl1.2-compat_*.deb Version | sed 's/-[^-]*$//')

system_image_libdir=$(PKG_CONFIG_PATH='' pkg-config --variable=libdir SDL_image)
system_image_includedir=$(PKG_CONFIG_PATH='' pkg-config --variable=includedir SDL_image)
cp "$system_image_includedir/SDL/SDL_image.h" "$headers/"
ln -s "$headers" "$dest/include/SDL"

ln -s "$library" "$dest/lib/libSDL-1.2.so.0"
ln -s libSDL-1.2.so.0 "$dest/lib/libSDL.so"
# Linking SDL_image from here too keeps every -L of the build in this folder,
# so that -lSDL cannot reach the system's SDL.
ln -s "$system_image_libdir/libSDL_image.so" "$dest/lib/libSDL_image.so"

cat >"$dest/pkgconfig/sdl.pc" <<EOF_PC
libdir=$dest/lib
includedir=$dest/include

Name: sdl
Description: SDL 1.2 over SDL 2 (libsdl1.2-compat), unpacked for tests
Version: $version
Libs: -L\${libdir} -lSDL
Cflags: -I\${includedir}/SDL -D_GNU_SOURCE=1 -D_REENTRANT
EOF_PC
cat >"$dest/pkgconfig/SDL_image.pc" <<EOF_PC
libdir=$dest/lib
includedir=$dest/include

Name: SDL_image
Description: the system's SDL_image, on the unpacked SDL 1.2 over SDL 2
Version: $(PKG_CONFIG_PATH='' pkg-config --modversion SDL_image)
Requires: sdl
Libs: -L\${libdir} -lSDL_image
Cflags: -I\${includedir}/SDL
EOF_PC
echo "sdl12-compat: libsdl1.2-compat $version unpacked in $dest"
