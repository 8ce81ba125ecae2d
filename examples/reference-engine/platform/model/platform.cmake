# The 68000 model of the test suite: a raw image for a fixed address, started by calling
# _start. Gives reference_engine.elf and reference_engine.bin.
set(model_dir "${CMAKE_CURRENT_LIST_DIR}")
add_executable(reference_engine "${model_dir}/start.S" "${model_dir}/model_frame.c")
set_target_properties(reference_engine PROPERTIES SUFFIX ".elf")
target_link_libraries(reference_engine PRIVATE reference_engine_drawing)
# No build ID: nothing reads it, and its note would come first in the image.
target_link_options(reference_engine PRIVATE "-T${model_dir}/model.ld" -Wl,--build-id=none)
set_property(TARGET reference_engine APPEND PROPERTY LINK_DEPENDS "${model_dir}/model.ld")
add_custom_command(TARGET reference_engine POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" -O binary "$<TARGET_FILE:reference_engine>"
          "$<TARGET_FILE_DIR:reference_engine>/reference_engine.bin"
  VERBATIM)
