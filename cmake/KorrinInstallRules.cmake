# The install rules of this tree, each made by one of the functions below, which also note what
# it copies: the installed targets and the files of the installed folders, in the global property
# KORRIN_INSTALLED. Whatever runs `cmake --install` of this build in its own steps (the report's
# reference engine, built from such an install) depends on that list, so that a program or header
# installed later cannot be left out of it.
include(GNUInstallDirs)

# korrin_install_targets(<target>... [EXPORT <export set>]): installs the targets, executables in
# the bin folder, and notes those that have a file.
function(korrin_install_targets)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXPORT" "")
  set(export "")
  if(arg_EXPORT)
    set(export EXPORT ${arg_EXPORT})
  endif()
  install(TARGETS ${arg_UNPARSED_ARGUMENTS} ${export} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  foreach(target IN LISTS arg_UNPARSED_ARGUMENTS)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      set_property(GLOBAL APPEND PROPERTY KORRIN_INSTALLED ${target})
    endif()
  endforeach()
endfunction()

# korrin_install_folder(<folder> <destination>): installs what the folder holds into the
# destination, and notes every file of it (a file added to it reruns the configure).
function(korrin_install_folder folder destination)
  install(DIRECTORY "${folder}/" DESTINATION "${destination}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${folder}/*")
  set_property(GLOBAL APPEND PROPERTY KORRIN_INSTALLED ${files})
endfunction()
