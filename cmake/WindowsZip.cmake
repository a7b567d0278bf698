# `make windows`: build-windows/kelvara-cli-<version>-windows-x86_64.zip holds
# kelvara-cli.exe and README.txt (CR LF line ends, for Notepad and friends),
# both at the top of the archive.

find_program(KELVARA_ZIP zip REQUIRED)

set(kelvara_zip_readme ${PROJECT_BINARY_DIR}/zip/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${kelvara_zip_readme} @ONLY NEWLINE_STYLE CRLF)

set(kelvara_zip ${PROJECT_BINARY_DIR}/kelvara-cli-${PROJECT_VERSION}-windows-x86_64.zip)
# -X: no Unix owners or extra times; -j: no folders; -D: no folder entries.
add_custom_command(
  OUTPUT ${kelvara_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${kelvara_zip}
  COMMAND ${KELVARA_ZIP} -q -X -j -D ${kelvara_zip} $<TARGET_FILE:kelvara-cli> ${kelvara_zip_readme}
  DEPENDS kelvara-cli ${kelvara_zip_readme}
  COMMENT "Packing kelvara-cli-${PROJECT_VERSION}-windows-x86_64.zip"
  VERBATIM)
add_custom_target(kelvara_windows_zip ALL DEPENDS ${kelvara_zip})
