# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, and
# runs what the build runs (the tests, their discovery) under qemu-user with the
# arm64 runtime libraries of /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KELVARA_TARGET_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${KELVARA_TARGET_ROOT})

# Libraries and headers of the target only; programs (scdoc, gzip) of the host.
set(CMAKE_FIND_ROOT_PATH ${KELVARA_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The header-only packages serve every architecture from the host's /usr/include,
# which the cross compiler searches last; their CMake files are found directly.
set(CLI11_DIR /usr/share/cmake/CLI11 CACHE PATH "CLI11's CMake package")
set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json CACHE PATH "nlohmann_json's CMake package")

# GoogleTest has no arm64 build on a host without the arm64 architecture: the
# tests build it from the sources of Debian's googletest package.
set(KELVARA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build with the tests")
