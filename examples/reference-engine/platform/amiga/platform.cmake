# A plain PAL Amiga 500 (68000 at 7.09 MHz, 512 KB of chip memory) without Kickstart: a raw image
# for chip memory at 0x1000, which a ROM of the user's own copies there and enters, that shows the
# test scene on a low-resolution screen of one bitplane and sends the screen over the serial port.
# Gives reference_engine_amiga.elf and REFENG.BIN. The start-up is the ST's: both are entered
# in supervisor mode at the address they are linked for, with nothing else to rely on.
set(amiga_dir "${CMAKE_CURRENT_LIST_DIR}")
add_executable(reference_engine_amiga "${amiga_dir}/../atari_st/start.S"
               "${amiga_dir}/amiga_frame.c")
set_target_properties(reference_engine_amiga PROPERTIES SUFFIX ".elf")
target_include_directories(reference_engine_amiga PRIVATE "${amiga_dir}")
target_link_libraries(reference_engine_amiga PRIVATE reference_engine_drawing)
target_link_options(reference_engine_amiga PRIVATE "-T${amiga_dir}/amiga.ld" -Wl,--build-id=none)
set_property(TARGET reference_engine_amiga APPEND PROPERTY LINK_DEPENDS "${amiga_dir}/amiga.ld")
add_custom_command(TARGET reference_engine_amiga POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" -O binary "$<TARGET_FILE:reference_engine_amiga>"
          "$<TARGET_FILE_DIR:reference_engine_amiga>/REFENG.BIN"
  VERBATIM)
