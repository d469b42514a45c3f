# Every library comes from a Debian package; scripts/setup-deps installs them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Xml Concurrent Test DBus WebEngineWidgets WebChannel Multimedia)
find_package(Qt6Keychain REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(POPPLER_QT6 REQUIRED IMPORTED_TARGET poppler-qt6)
# poppler's own classes (libpoppler-private-dev): the page-image tool keeps one
# output device open for all its pages, which the Qt interface cannot.
pkg_check_modules(POPPLER_CORE REQUIRED IMPORTED_TARGET poppler)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
# Narration: speech in process, encoded as MP3 in process.
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# The Windows book program (tools/exe-stub) is cross-built with Debian's
# mingw-w64 (g++-mingw-w64-x86-64-posix); its tests run it under wine64 and
# read it with the mingw objdump. Without them the build goes on and those
# parts say they are skipped.
find_program(SV_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(SV_MINGW_WINDRES NAMES x86_64-w64-mingw32-windres)
find_program(SV_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(SV_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_path(SV_WINE_DLLS kernel32.dll PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows)
# Checks of the packaged outputs: property lists, PHP and XML.
find_program(SV_PLISTUTIL NAMES plistutil)
find_program(SV_PHP NAMES php)
find_program(SV_XMLLINT NAMES xmllint)
