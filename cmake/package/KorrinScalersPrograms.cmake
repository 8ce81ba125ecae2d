# The generator programs of the package as data, one entry a program: <name>:<kind>:<layout>.
# <name> is its target, Korrin::<name>, and its component of the package; its file is <name>
# with - for _. <kind> is the kind of file it writes (opaque, written for OPAQUE; transparent,
# for TRANSPARENT) and <layout> the layout of its routines. The programs' build, their install,
# the package's components and korrin_generate_scalers all read this table; what each kind and
# layout writes is generators/programs/scaler_programs.h.
function(korrin_scalers_programs variable)
  set(${variable}
      brenwick:opaque:standard
      talvorn:transparent:standard
      brenwick_fast:opaque:fast
      talvorn_fast:transparent:fast
      PARENT_SCOPE)
endfunction()

# korrin_scalers_program_fields(<entry> <name variable> <kind variable> <layout variable>): the
# three fields of an entry of the table.
function(korrin_scalers_program_fields entry name_variable kind_variable layout_variable)
  string(REPLACE ":" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 kind)
  list(GET fields 2 layout)
  set(${name_variable} "${name}" PARENT_SCOPE)
  set(${kind_variable} "${kind}" PARENT_SCOPE)
  set(${layout_variable} "${layout}" PARENT_SCOPE)
endfunction()

# korrin_scalers_program_names(<variable>): the programs' names, in the table's order.
function(korrin_scalers_program_names variable)
  korrin_scalers_programs(programs)
  set(names "")
  foreach(entry IN LISTS programs)
    korrin_scalers_program_fields("${entry}" name kind layout)
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# korrin_scalers_layouts(<variable>): the layouts the programs are written in, each once.
function(korrin_scalers_layouts variable)
  korrin_scalers_programs(programs)
  set(layouts "")
  foreach(entry IN LISTS programs)
    korrin_scalers_program_fields("${entry}" name kind layout)
    list(APPEND layouts ${layout})
  endforeach()
  list(REMOVE_DUPLICATES layouts)
  set(${variable} ${layouts} PARENT_SCOPE)
endfunction()

# korrin_scalers_program_of(<kind> <layout> <variable>): the name of the program that writes that
# kind of file in that layout.
function(korrin_scalers_program_of wanted_kind wanted_layout variable)
  korrin_scalers_programs(programs)
  foreach(entry IN LISTS programs)
    korrin_scalers_program_fields("${entry}" name kind layout)
    if("${kind}" STREQUAL "${wanted_kind}" AND "${layout}" STREQUAL "${wanted_layout}")
      set(${variable} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "KorrinScalers has no program for ${wanted_kind} files in the "
                      "${wanted_layout} layout")
endfunction()

# korrin_scalers_components(<variable>): the package's components: the programs, and c_interface
# for the C interface's target Korrin::c_interface.
function(korrin_scalers_components variable)
  korrin_scalers_program_names(names)
  set(${variable} ${names} c_interface PARENT_SCOPE)
endfunction()
