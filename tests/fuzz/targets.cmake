# The fuzz targets and the layers' libraries each one links, shared by the replay build (the
# project's own compiler, in the normal test run) and the engine build (clang's libFuzzer, which
# builds the libraries itself). Each target runs the real layers; only the process's end is
# replaced, so that a run returns to the fuzzer, and
# the console is a quiet one that fills the run-time's slots with nothing to see and no keys.
# Needs SCHOOL_ROOT, the project's top folder.
set(FUZZ_DIR ${SCHOOL_ROOT}/tests/fuzz)
set(FUZZ_TARGETS number_reader line_reader schooldb_entry key_decoder screen_model)

# Linked ahead of the layers' libraries, in place of the platform's process end, terminal and
# coarse clock.
set(FUZZ_SEAM_SOURCES ${FUZZ_DIR}/support/run_as_program.cpp
  ${SCHOOL_ROOT}/tests/common/fake_terminal.cpp)

# The highest layer each target reaches; the layers below come with it.
set(FUZZ_number_reader_LIBRARIES school_console)
set(FUZZ_line_reader_LIBRARIES school_console)
set(FUZZ_schooldb_entry_LIBRARIES schooldb_core)
set(FUZZ_key_decoder_LIBRARIES school_console)
set(FUZZ_screen_model_LIBRARIES school_console)

# One executable of target `name` from `main_source`, the seams and the target's layers.
function(school_fuzz_executable executable name main_source)
  add_executable(${executable} ${FUZZ_DIR}/${name}_fuzz.cpp ${main_source} ${FUZZ_SEAM_SOURCES})
  target_include_directories(${executable} PRIVATE ${SCHOOL_ROOT} ${SCHOOL_ROOT}/tests)
  target_link_libraries(${executable} PRIVATE ${FUZZ_${name}_LIBRARIES})
endfunction()
