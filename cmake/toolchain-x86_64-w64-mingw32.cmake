# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread
# model, so that the whole C++ thread library is there). Used by the `windows`
# preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kelvara_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kelvara_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kelvara_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kelvara_mingw}-windres)

# Libraries and headers come from the mingw-w64 tree only; programs run on the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${kelvara_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
