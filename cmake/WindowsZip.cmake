# `make windows`: build-windows/kelvara-cli-<version>-windows-x86_64.zip holds
# kelvara-cli.exe, README.txt and kelvara-cli-completion.ps1 (both CR LF, for
# Notepad and friends), all at the top of the archive. The README and the
# PowerShell completion are made from the option table by the companion's
# document maker, built for this machine (cmake/HostTools.cmake).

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

set(kelvara_zip ${PROJECT_BINARY_DIR}/kelvara-cli-${PROJECT_VERSION}-windows-x86_64.zip)
# -X: no Unix owners or extra times; -j: no folders; -D: no folder entries.
add_custom_command(
  OUTPUT ${kelvara_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kelvara_zip}
  COMMAND ${KELVARA_ZIP} -q -X -j -D ${kelvara_zip} $<TARGET_FILE:kelvara-cli> ${kelvara_zip_readme}
          ${kelvara_zip_completion}
  DEPENDS kelvara-cli ${kelvara_zip_readme} ${kelvara_zip_completion}
  COMMENT "Packing kelvara-cli-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)
add_custom_target(kelvara_windows_zip ALL DEPENDS ${kelvara_zip})
