# A plain PAL Amiga 500 (68000 at 7.09 MHz, 512 KB of chip memory) without Kickstart: a raw image
# for chip memory at 0x1000, which a ROM of the user's own copies there and enters, that shows the
# test scene on a low-resolution screen of one bitplane and sends the screen over the serial port.
# Gives reference_engine_amiga.elf and REFENG.BIN. The start-up is the ST's: both are entered
# in supervisor mode at the address they are linked for, with nothing else to rely on.
set(amiga_dir "${CMAKE_CURRENT_LIST_DIR}")
reference_engine_link(reference_engine_amiga "${amiga_dir}/amiga.ld" REFENG.BIN
                      "${amiga_dir}/../atari_st/start.S" "${amiga_dir}/amiga_frame.c")
target_include_directories(reference_engine_amiga PRIVATE "${amiga_dir}")
