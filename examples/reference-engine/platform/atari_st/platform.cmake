# A plain Atari ST (68000 at 8 MHz, monochrome monitor) without an operating system: a GEMDOS
# program file, REFENG.PRG, linked for the address a TOS-less start loads it at, that shows the
# test scene on the screen in high resolution. Gives reference_engine_st.elf and REFENG.PRG. The
# program file is linked as the first engine's is, by its script.
set(st_dir "${CMAKE_CURRENT_LIST_DIR}")
set(st_link_script "${CMAKE_CURRENT_LIST_DIR}/../../../first-engine/st.ld")
reference_engine_link(reference_engine_st "${st_link_script}" REFENG.PRG "${st_dir}/start.S"
                      "${st_dir}/st_frame.c")
target_include_directories(reference_engine_st PRIVATE "${st_dir}")
