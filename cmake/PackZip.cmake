# cmake -DZIP=<zip> -DOUTPUT=<archive> -DSTAGE=<folder> -DEPOCH_FILE=<file> -DFILES=<a;b;c> -P PackZip.cmake
#
# Packs the files, in the order given, at the top of a new zip archive. Each
# entry carries the time in EPOCH_FILE (cmake/ZipEpoch.cmake writes it),
# written in UTC; no owners, no extra times, no folder entries.

file(READ ${EPOCH_FILE} epoch)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(names "")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${STAGE}/${name})
  file(CHMOD ${STAGE}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND touch -d @${epoch} ${STAGE}/${name} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND names ${name})
endforeach()

file(REMOVE ${OUTPUT})
# -X: no Unix owners or extra times; -D: no folder entries; TZ=UTC: the
# entries' times (local times in the zip format) the same on every machine.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D ${OUTPUT} ${names}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
