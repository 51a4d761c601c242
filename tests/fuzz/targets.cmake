# The fuzz targets and what each one links, shared by the replay build (the project's own
# compiler, in the normal test run) and the engine build (clang's libFuzzer). Each target runs
# the real layers; only the process's end is replaced, so that a run returns to the fuzzer, and
# the console is a quiet one that fills the run-time's slots with nothing to see and no keys.
# Needs SCHOOL_ROOT, the project's top folder.
set(FUZZ_DIR ${SCHOOL_ROOT}/tests/fuzz)
set(FUZZ_TARGETS number_reader line_reader schooldb_entry key_decoder screen_model)

set(FUZZ_SEAM_SOURCES ${FUZZ_DIR}/support/run_as_program.cpp
  ${SCHOOL_ROOT}/tests/common/fake_terminal.cpp)
file(GLOB FUZZ_PLATFORM_SOURCES CONFIGURE_DEPENDS ${SCHOOL_ROOT}/platform/*.cpp)
list(REMOVE_ITEM FUZZ_PLATFORM_SOURCES ${SCHOOL_ROOT}/platform/process.cpp
  ${SCHOOL_ROOT}/platform/terminal.cpp)
file(GLOB FUZZ_RUNTIME_SOURCES CONFIGURE_DEPENDS ${SCHOOL_ROOT}/runtime/*.cpp)
file(GLOB FUZZ_CONSOLE_SOURCES CONFIGURE_DEPENDS ${SCHOOL_ROOT}/common/*.cpp)
file(GLOB FUZZ_REDIRECT_SOURCES CONFIGURE_DEPENDS ${SCHOOL_ROOT}/redirect/*.cpp)
set(FUZZ_CHANNEL_SOURCES ${FUZZ_PLATFORM_SOURCES} ${FUZZ_RUNTIME_SOURCES} ${FUZZ_CONSOLE_SOURCES})

set(FUZZ_number_reader_SOURCES ${FUZZ_CHANNEL_SOURCES})
set(FUZZ_line_reader_SOURCES ${FUZZ_CHANNEL_SOURCES})
set(FUZZ_schooldb_entry_SOURCES ${FUZZ_CHANNEL_SOURCES} ${FUZZ_REDIRECT_SOURCES}
  ${SCHOOL_ROOT}/schooldb/analyser.cpp)
set(FUZZ_key_decoder_SOURCES ${FUZZ_CHANNEL_SOURCES})
set(FUZZ_screen_model_SOURCES ${FUZZ_CHANNEL_SOURCES})

# One executable of target `name` from `main_source` and the target's sources.
function(school_fuzz_executable executable name main_source)
  add_executable(${executable} ${FUZZ_DIR}/${name}_fuzz.cpp ${main_source}
    ${FUZZ_${name}_SOURCES} ${FUZZ_SEAM_SOURCES})
  target_include_directories(${executable} PRIVATE ${SCHOOL_ROOT} ${SCHOOL_ROOT}/tests)
  find_package(Threads REQUIRED)
  find_library(TINFO_LIBRARY NAMES tinfo REQUIRED)
  target_link_libraries(${executable} PRIVATE Threads::Threads ${TINFO_LIBRARY})
endfunction()
