# A plain Atari ST (68000 at 8 MHz, monochrome monitor) without an operating system: a GEMDOS
# program file, REFENG.PRG, linked for the address a TOS-less start loads it at, that shows the
# test scene on the screen in high resolution. Gives reference_engine_st.elf and REFENG.PRG. The
# program file is linked as the first engine's is, by its script.
set(st_dir "${CMAKE_CURRENT_LIST_DIR}")
set(st_link_script "${CMAKE_CURRENT_LIST_DIR}/../../../first-engine/st.ld")
add_executable(reference_engine_st "${st_dir}/start.S" "${st_dir}/st_frame.c")
set_target_properties(reference_engine_st PROPERTIES SUFFIX ".elf")
target_include_directories(reference_engine_st PRIVATE "${st_dir}")
target_link_libraries(reference_engine_st PRIVATE reference_engine_drawing)
target_link_options(reference_engine_st PRIVATE "-T${st_link_script}" -Wl,--build-id=none)
set_property(TARGET reference_engine_st APPEND PROPERTY LINK_DEPENDS "${st_link_script}")
add_custom_command(TARGET reference_engine_st POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" -O binary "$<TARGET_FILE:reference_engine_st>"
          "$<TARGET_FILE_DIR:reference_engine_st>/REFENG.PRG"
  VERBATIM)
