# cmake -DOUTPUT=<file> -DSOURCE_DIR=<checkout> -P ZipEpoch.cmake
#
# Writes the time the Windows zip's entries carry, in seconds since 1970:
# SOURCE_DATE_EPOCH (the last commit's, which the Makefile exports), else the
# last commit's time from git, else the earliest time a zip entry can hold.
# The file changes only when the time does, so that a new commit packs anew.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  set(epoch 315532800)
endif()
set(before "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} before)
endif()
if(NOT before STREQUAL epoch)
  file(WRITE ${OUTPUT} ${epoch})
endif()
