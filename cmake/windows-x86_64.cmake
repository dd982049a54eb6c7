# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX thread model, for
# std::thread), against the libraries tools/build-windows-deps builds from Debian's sources into
# ${XDG_CACHE_HOME:-$HOME/.cache}/brimbel-windows: Qt in qt/, libsndfile, libsamplerate and
# GoogleTest in libs/. Qt's own tools (moc, rcc, uic) are the host's, of the same version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(windowsDeps "$ENV{XDG_CACHE_HOME}/brimbel-windows")
else()
  set(windowsDeps "$ENV{HOME}/.cache/brimbel-windows")
endif()
set(BRIMBEL_WINDOWS_DEPS "${windowsDeps}" CACHE PATH "Qt and the libraries built for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${BRIMBEL_WINDOWS_DEPS}/qt
  ${BRIMBEL_WINDOWS_DEPS}/libs)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# pkg-config sees the Windows libraries alone, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${BRIMBEL_WINDOWS_DEPS}/libs/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
