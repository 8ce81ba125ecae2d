# Looks up, in one place, everything the checks on the 68000 need beyond the host's compiler, and
# says which checks a configure leaves out and why:
#   KORRIN_TARGET_TOOLS_FOUND  the GNU binutils for m68k (as, nm, objcopy) and Unicorn 2 or later
#                              (it has the plain 68000 CPU model): the target checks (ctest label
#                              "target"); with the tests also the m68k cross compiler, with
#                              which the target checks compile the files' C part;
#   KORRIN_M68K_LINK_FOUND     the m68k cross compiler with as and nm: the package checks' m68k
#                              link of the derived sources (label "package") and, with the
#                              above, the C interface and the reference engine built for the
#                              68000 and run in the model (label "examples");
#   KORRIN_ST_MACHINE_FOUND    Hatari (the Atari ST emulator) besides the target tools: the
#                              machine checks on a cycle-exact ST (label "machine") and the cost
#                              report, whose Atari ST columns are measured there (label "report");
#   KORRIN_AMIGA_MACHINE_FOUND FS-UAE (the Amiga emulator) besides the target tools: the checks
#                              on a cycle-exact Amiga 500 (label "amiga"); the cost report and
#                              the engine's pictures, which give the Amiga's figures and screen
#                              too, need both machines;
#   KORRIN_ST_PICTURE_FOUND    libpng besides all of the above: the reference engine built for the
#                              ST, run there and its screen written as a PNG picture (label
#                              "report").
# Without them everything else is built. KORRIN_REQUIRE_TARGET_CHECKS (set by the test and report
# presets) makes anything missing a configure error instead, so CI never skips a check.
find_program(KORRIN_M68K_AS m68k-linux-gnu-as)
find_program(KORRIN_M68K_NM m68k-linux-gnu-nm)
find_program(KORRIN_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(KORRIN_M68K_GCC m68k-linux-gnu-gcc)
find_program(KORRIN_HATARI hatari)
find_program(KORRIN_FS_UAE fs-uae)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(UNICORN QUIET IMPORTED_TARGET unicorn>=2.0)
endif()

# korrin_missing(<list variable> <what is missing> <Debian package>)
function(korrin_missing list what package)
  set(${list} ${${list}} "${what} (Debian package ${package})" PARENT_SCOPE)
endfunction()

set(korrin_binutils_missing "")
foreach(tool AS NM OBJCOPY)
  if(NOT KORRIN_M68K_${tool})
    string(TOLOWER "${tool}" name)
    korrin_missing(korrin_binutils_missing "m68k-linux-gnu-${name}" binutils-m68k-linux-gnu)
  endif()
endforeach()

set(korrin_target_missing ${korrin_binutils_missing})
if(NOT PKG_CONFIG_FOUND)
  korrin_missing(korrin_target_missing "pkg-config" pkg-config)
elseif(NOT UNICORN_FOUND)
  korrin_missing(korrin_target_missing "Unicorn 2" libunicorn-dev)
endif()

if(BUILD_TESTING AND NOT KORRIN_M68K_GCC)
  korrin_missing(korrin_target_missing "m68k-linux-gnu-gcc" gcc-m68k-linux-gnu)
endif()

set(korrin_link_missing "")
foreach(tool AS NM)
  if(NOT KORRIN_M68K_${tool})
    string(TOLOWER "${tool}" name)
    korrin_missing(korrin_link_missing "m68k-linux-gnu-${name}" binutils-m68k-linux-gnu)
  endif()
endforeach()
if(NOT KORRIN_M68K_GCC)
  korrin_missing(korrin_link_missing "m68k-linux-gnu-gcc" gcc-m68k-linux-gnu)
endif()

# korrin_report_checks(<found variable> <checks> <missing list>)
function(korrin_report_checks found checks missing)
  if(missing)
    set(${found} OFF PARENT_SCOPE)
    list(JOIN missing ", " text)
    if(KORRIN_REQUIRE_TARGET_CHECKS)
      message(FATAL_ERROR "${checks} are required but cannot be built; missing: ${text}. "
                          "./test.sh installs them.")
    endif()
    message(STATUS "${checks} left out; missing: ${text}")
  else()
    set(${found} ON PARENT_SCOPE)
  endif()
endfunction()

korrin_report_checks(KORRIN_TARGET_TOOLS_FOUND "The 68000 target checks"
                     "${korrin_target_missing}")
if(KORRIN_TARGET_TOOLS_FOUND)
  message(STATUS "68000 target checks: ${KORRIN_M68K_AS}, Unicorn ${UNICORN_VERSION}")
endif()
if(BUILD_TESTING)
  korrin_report_checks(KORRIN_M68K_LINK_FOUND "The package checks' m68k link and the examples"
                       "${korrin_link_missing}")
endif()
if(BUILD_TESTING OR KORRIN_BUILD_REPORT)
  set(korrin_machine_missing ${korrin_target_missing})
  if(NOT KORRIN_HATARI)
    korrin_missing(korrin_machine_missing "hatari" hatari)
  endif()
  korrin_report_checks(KORRIN_ST_MACHINE_FOUND "The Atari ST machine checks and the cost report"
                       "${korrin_machine_missing}")
  if(KORRIN_ST_MACHINE_FOUND)
    message(STATUS "Atari ST machine checks: ${KORRIN_HATARI}")
  endif()

  set(korrin_amiga_missing ${korrin_target_missing})
  if(NOT KORRIN_FS_UAE)
    korrin_missing(korrin_amiga_missing "fs-uae" fs-uae)
  endif()
  korrin_report_checks(KORRIN_AMIGA_MACHINE_FOUND "The Amiga machine checks"
                       "${korrin_amiga_missing}")
  if(KORRIN_AMIGA_MACHINE_FOUND)
    message(STATUS "Amiga machine checks: ${KORRIN_FS_UAE}")
  endif()

  find_package(PNG QUIET)
  set(korrin_picture_missing ${korrin_machine_missing} ${korrin_link_missing})
  if(NOT PNG_FOUND)
    korrin_missing(korrin_picture_missing "libpng" libpng-dev)
  endif()
  list(REMOVE_DUPLICATES korrin_picture_missing)
  korrin_report_checks(KORRIN_ST_PICTURE_FOUND "The reference engine's picture on the ST"
                       "${korrin_picture_missing}")
endif()
