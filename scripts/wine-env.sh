# Sourced by the Wine scripts: the environment of a keldan Wine test prefix.
#
#   source wine-env.sh PREFIX
#
# Sets WINEPREFIX, the private zh_CN.UTF-8 locale (ANSI code page 936), quiet logging, no Mono,
# Gecko or menu entries, and KELDAN_WINE_LOADER: the 32-bit Wine where this machine can run
# 32-bit programs, else the 64-bit one.
export WINEPREFIX=$1
export LOCPATH=$1.locale
{ export LC_ALL=zh_CN.UTF-8; } 2> /dev/null  # the shell itself may not know the private locale
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
if /usr/lib/wine/wine --version > /dev/null 2>&1; then
  KELDAN_WINE_LOADER=/usr/lib/wine/wine
  KELDAN_WINE_SERVER=/usr/lib/wine/wineserver32
else
  KELDAN_WINE_LOADER=/usr/lib/wine/wine64
  KELDAN_WINE_SERVER=/usr/lib/wine/wineserver64
  export WINELOADER=$KELDAN_WINE_LOADER
fi
[ -x "$KELDAN_WINE_SERVER" ] || KELDAN_WINE_SERVER=$(command -v wineserver)
export KELDAN_WINE_LOADER KELDAN_WINE_SERVER
