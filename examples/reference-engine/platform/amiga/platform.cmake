# A plain PAL Amiga 500 (68000 at 7.09 MHz, 512 KB of chip memory) without Kickstart: a raw image
# for chip memory at 0x1000, which a ROM of our own (korrin-run's) copies there and enters, that
# shows the test scene on a low-resolution screen of one bitplane. Gives reference_engine_amiga.elf
# and REFENG.BIN. The start-up is the ST's: both are entered in supervisor mode at the address they
# are linked for, with nothing else to rely on; the image is linked as the first Amiga engine's is,
# by its script.
set(amiga_dir "${CMAKE_CURRENT_LIST_DIR}")
set(amiga_link_script "${CMAKE_CURRENT_LIST_DIR}/../../../first-engine-amiga/amiga.ld")
reference_engine_link(reference_engine_amiga "${amiga_link_script}" REFENG.BIN
                      "${amiga_dir}/../atari_st/start.S" "${amiga_dir}/amiga_frame.c")
target_include_directories(reference_engine_amiga PRIVATE "${amiga_dir}")
