# A cross build takes the header-only libraries (CLI11, nlohmann-json) from the
# build machine's packages. Their config files point at /usr/include, whose C
# headers are the build machine's and must never be searched by the cross
# compiler; so each library's own header folder is linked into a folder of its
# own in the build tree, and its imported target points there instead.

# Finds `package` on the build machine and narrows its `target` to the header
# folder `folder` (e.g. CLI for <CLI/CLI.hpp>).
function(kelvara_host_header_library package target folder)
  find_package(${package} CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(headers "")
  foreach(dir IN LISTS include_dirs)
    if(IS_DIRECTORY ${dir}/${folder})
      set(headers ${dir}/${folder})
      break()
    endif()
  endforeach()
  if(NOT headers)
    message(FATAL_ERROR "${package}: no ${folder}/ in its include folders (${include_dirs})")
  endif()
  set(stage ${PROJECT_BINARY_DIR}/host-headers/${package})
  file(MAKE_DIRECTORY ${stage})
  file(CREATE_LINK ${headers} ${stage}/${folder} SYMBOLIC)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${stage})
endfunction()

kelvara_host_header_library(CLI11 CLI11::CLI11 CLI)
kelvara_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
