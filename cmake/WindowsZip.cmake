# `make windows`: build-windows/kelvara-<version>-windows-x86_64.zip holds the
# window Kelvara.exe, the companion kelvara-cli.exe, README.txt and
# kelvara-cli-completion.ps1 (both CR LF, for Notepad and friends) and
# Kelvara.png, the window's picture, all at the top of the archive. The README
# and the PowerShell completion are made from the option table by the
# companion's document maker, built for this machine (cmake/HostTools.cmake).
# Two builds of one commit give the same bytes: the entries carry the last
# commit's time (SOURCE_DATE_EPOCH), in a fixed order, without the build
# machine's owners.

find_program(KELVARA_ZIP zip REQUIRED)
include(cmake/HostTools.cmake)

set(kelvara_zip_dir ${PROJECT_BINARY_DIR}/zip)
set(kelvara_zip_readme ${kelvara_zip_dir}/README.txt)
set(kelvara_zip_completion ${kelvara_zip_dir}/kelvara-cli-completion.ps1)
set(kelvara_readme_sources ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
                           ${PROJECT_SOURCE_DIR}/cli/kelvara-cli.1.scd.in)
add_custom_command(
  OUTPUT ${kelvara_zip_readme} ${kelvara_zip_completion}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kelvara_zip_dir}
  COMMAND ${KELVARA_HOST_CLI_DOCS} readme ${kelvara_readme_sources} ${kelvara_zip_readme}
  COMMAND ${KELVARA_HOST_CLI_DOCS} powershell ${kelvara_zip_completion}
  DEPENDS kelvara_host_tools ${KELVARA_HOST_CLI_DOCS} ${kelvara_readme_sources}
  COMMENT "Making README.txt and kelvara-cli-completion.ps1 for the Windows zip"
  VERBATIM)

# The entries' time, looked at on every build: a new commit packs anew.
set(kelvara_zip_epoch ${PROJECT_BINARY_DIR}/zip/epoch)
add_custom_target(kelvara_zip_epoch
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${kelvara_zip_epoch} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P
          ${PROJECT_SOURCE_DIR}/cmake/ZipEpoch.cmake
  BYPRODUCTS ${kelvara_zip_epoch}
  VERBATIM)

set(kelvara_zip ${PROJECT_BINARY_DIR}/kelvara-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_command(
  OUTPUT ${kelvara_zip}
  COMMAND ${CMAKE_COMMAND} -DZIP=${KELVARA_ZIP} -DOUTPUT=${kelvara_zip} -DSTAGE=${PROJECT_BINARY_DIR}/zip/stage
          -DEPOCH_FILE=${kelvara_zip_epoch}
          "-DFILES=$<TARGET_FILE:kelvara_window>;$<TARGET_FILE:kelvara-cli>;${kelvara_zip_readme};${kelvara_zip_completion};${PROJECT_SOURCE_DIR}/packaging/windows/Kelvara.png"
          -P
          ${PROJECT_SOURCE_DIR}/cmake/PackZip.cmake
  DEPENDS kelvara_window kelvara-cli ${kelvara_zip_readme} ${kelvara_zip_completion} ${kelvara_zip_epoch}
          ${PROJECT_SOURCE_DIR}/packaging/windows/Kelvara.png ${PROJECT_SOURCE_DIR}/cmake/PackZip.cmake
  COMMENT "Packing kelvara-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)
add_custom_target(kelvara_windows_zip ALL DEPENDS ${kelvara_zip})
