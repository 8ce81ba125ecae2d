# The toolchain of the library test: Debian's m68k cross compiler (M68K_GCC in the environment,
# m68k-linux-gnu-gcc otherwise) for a plain 68000, linking without a C library. Like many cross
# toolchains it takes packages from its root path only, which is why the engine finds the
# generators' package with NO_CMAKE_FIND_ROOT_PATH.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR m68k)
if(DEFINED ENV{M68K_GCC} AND NOT "$ENV{M68K_GCC}" STREQUAL "")
  set(CMAKE_C_COMPILER "$ENV{M68K_GCC}")
else()
  set(CMAKE_C_COMPILER m68k-linux-gnu-gcc)
endif()
set(CMAKE_ASM_COMPILER "${CMAKE_C_COMPILER}")
set(CMAKE_C_FLAGS_INIT "-m68000")
set(CMAKE_ASM_FLAGS_INIT "-m68000")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH "${CMAKE_CURRENT_LIST_DIR}/sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
