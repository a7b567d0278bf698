# fuzzer/FuzzedDataProvider.h comes with clang. The programs that read the press
# fuzzer's inputs with any compiler (the corpus replay, the tests that go through
# the corpora) find it in an installed clang and include a copy of the header
# alone, since clang's folder also holds its own C headers. Sets
# KELVARA_FUZZED_DATA_PROVIDER_INCLUDE to the folder of that copy, or to nothing
# when no clang is installed.
file(GLOB KELVARA_CLANG_INCLUDE_DIRS /usr/lib/llvm-*/lib/clang/*/include /usr/lib/clang/*/include)
# The header is the same for every target, so a cross build looks on the host too.
find_path(KELVARA_FUZZED_DATA_PROVIDER_DIR fuzzer/FuzzedDataProvider.h HINTS ${KELVARA_CLANG_INCLUDE_DIRS}
          NO_CMAKE_FIND_ROOT_PATH)
set(KELVARA_FUZZED_DATA_PROVIDER_INCLUDE "")
if(KELVARA_FUZZED_DATA_PROVIDER_DIR)
  configure_file(${KELVARA_FUZZED_DATA_PROVIDER_DIR}/fuzzer/FuzzedDataProvider.h
                 ${PROJECT_BINARY_DIR}/provider/fuzzer/FuzzedDataProvider.h COPYONLY)
  set(KELVARA_FUZZED_DATA_PROVIDER_INCLUDE ${PROJECT_BINARY_DIR}/provider)
endif()
