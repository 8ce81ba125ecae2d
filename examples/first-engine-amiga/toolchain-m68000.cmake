# Cross-compiling for a plain 68000 without an operating system, with Debian's m68k-linux-gnu
# cross compiler and binutils (packages gcc-m68k-linux-gnu and binutils-m68k-linux-gnu):
#   cmake -S . -B build --toolchain toolchain-m68000.cmake -DCMAKE_PREFIX_PATH=<generators' prefix>
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR m68k)

set(CMAKE_C_COMPILER m68k-linux-gnu-gcc)
set(CMAKE_ASM_COMPILER m68k-linux-gnu-gcc)
set(CMAKE_C_FLAGS_INIT "-m68000 -ffreestanding")
set(CMAKE_ASM_FLAGS_INIT "-m68000")
# No C library and no start files: the platform brings its own _start. Nothing needs libgcc
# either; a call into it (a 32-bit multiply, say) fails the link instead of bringing in code
# built for another CPU.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static")
# Without a C library the compiler check cannot link a program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
