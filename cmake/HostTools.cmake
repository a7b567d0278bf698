# The document makers of a cross build whose programs the build machine cannot
# run (Windows): the same sources built for the build machine, in
# <build>/host-tools with only what they are made of (KELVARA_HOST_TOOLS), so
# that the texts made from the option table come from the same code.
# KELVARA_HOST_CLI_DOCS is the companion's maker. Its build takes
# CMAKE_BUILD_PARALLEL_LEVEL jobs (`make windows` sets it to JOBS).
include(ExternalProject)

set(kelvara_host_tools ${PROJECT_BINARY_DIR}/host-tools)
set(KELVARA_HOST_CLI_DOCS ${kelvara_host_tools}/cli/kelvara_cli_docs)
ExternalProject_Add(kelvara_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${kelvara_host_tools}
  CMAKE_ARGS -DKELVARA_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0"
             -DKELVARA_WERROR=${KELVARA_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${kelvara_host_tools} --target kelvara_cli_docs
  BUILD_BYPRODUCTS ${KELVARA_HOST_CLI_DOCS}
  INSTALL_COMMAND ""
  # Its own build knows when a source changed.
  BUILD_ALWAYS ON)
