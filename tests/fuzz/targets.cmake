# The fuzz targets and the real sources each one runs, shared by the replay build (the project's
# own compiler, in the normal test run) and the engine build (clang's libFuzzer).
# Needs SCHOOL_ROOT, the project's top folder.
set(FUZZ_DIR ${SCHOOL_ROOT}/tests/fuzz)
set(FUZZ_TARGETS number_reader line_reader schooldb_entry)

set(FUZZ_SEAM_SOURCES ${FUZZ_DIR}/support/end_sequence.cpp ${FUZZ_DIR}/support/quiet_console.cpp)
set(FUZZ_CHANNEL_SOURCES
  ${SCHOOL_ROOT}/runtime/text_channel.cpp
  ${SCHOOL_ROOT}/runtime/number_text.cpp
  ${SCHOOL_ROOT}/runtime/io_error.cpp
  ${SCHOOL_ROOT}/platform/signals.cpp
  ${SCHOOL_ROOT}/platform/write_all.cpp)
file(GLOB FUZZ_REDIRECT_SOURCES CONFIGURE_DEPENDS ${SCHOOL_ROOT}/redirect/*.cpp)

set(FUZZ_number_reader_SOURCES ${FUZZ_CHANNEL_SOURCES})
set(FUZZ_line_reader_SOURCES ${FUZZ_CHANNEL_SOURCES})
set(FUZZ_schooldb_entry_SOURCES ${FUZZ_CHANNEL_SOURCES} ${FUZZ_REDIRECT_SOURCES}
  ${SCHOOL_ROOT}/schooldb/analyser.cpp
  ${SCHOOL_ROOT}/platform/codepage.cpp
  ${SCHOOL_ROOT}/platform/system_date.cpp)

# One executable of target `name` from `main_source` and the target's sources.
function(school_fuzz_executable executable name main_source)
  add_executable(${executable} ${FUZZ_DIR}/${name}_fuzz.cpp ${main_source}
    ${FUZZ_${name}_SOURCES} ${FUZZ_SEAM_SOURCES})
  target_include_directories(${executable} PRIVATE ${SCHOOL_ROOT} ${SCHOOL_ROOT}/tests)
endfunction()
