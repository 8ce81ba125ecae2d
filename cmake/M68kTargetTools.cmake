# Looks for what running the generated code on a 68000 needs: the GNU binutils for m68k
# (assembler, nm, objcopy) and the Unicorn emulator library, version 2 or later (it has the
# plain 68000 CPU model). Sets KORRIN_TARGET_TOOLS_FOUND. Without them the target checks are
# left out, unless KORRIN_REQUIRE_TARGET_CHECKS asks for them, which stops the configure.
find_program(KORRIN_M68K_AS m68k-linux-gnu-as)
find_program(KORRIN_M68K_NM m68k-linux-gnu-nm)
find_program(KORRIN_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(UNICORN QUIET IMPORTED_TARGET unicorn>=2.0)
endif()

set(korrin_target_missing "")
foreach(tool KORRIN_M68K_AS KORRIN_M68K_NM KORRIN_M68K_OBJCOPY)
  if(NOT ${tool})
    list(APPEND korrin_target_missing "${tool} (Debian package binutils-m68k-linux-gnu)")
  endif()
endforeach()
if(NOT PKG_CONFIG_FOUND)
  list(APPEND korrin_target_missing "pkg-config (Debian package pkg-config)")
elseif(NOT UNICORN_FOUND)
  list(APPEND korrin_target_missing "Unicorn 2 (Debian package libunicorn-dev)")
endif()

if(korrin_target_missing)
  set(KORRIN_TARGET_TOOLS_FOUND OFF)
  list(JOIN korrin_target_missing ", " korrin_target_missing_text)
  if(KORRIN_REQUIRE_TARGET_CHECKS)
    message(FATAL_ERROR "The 68000 target checks are required but cannot be built; missing: "
                        "${korrin_target_missing_text}. ./test.sh installs them.")
  endif()
  message(STATUS "68000 target checks left out; missing: ${korrin_target_missing_text}")
else()
  set(KORRIN_TARGET_TOOLS_FOUND ON)
  message(STATUS "68000 target checks: ${KORRIN_M68K_AS}, Unicorn ${UNICORN_VERSION}")
endif()
