# The 68000 model of the test suite: a raw image for a fixed address, started by calling
# _start. Gives reference_engine.elf and reference_engine.bin.
set(model_dir "${CMAKE_CURRENT_LIST_DIR}")
reference_engine_link(reference_engine "${model_dir}/model.ld" reference_engine.bin
                      "${model_dir}/start.S" "${model_dir}/model_frame.c")
