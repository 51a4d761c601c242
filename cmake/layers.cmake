get_filename_component(SCHOOL_LAYERS_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_package(Threads REQUIRED)
# Only the terminfo part of ncurses (libncurses-dev), not its screen library.
find_library(TINFO_LIBRARY NAMES tinfo REQUIRED)

# One library per layer, lowest first, from the sources of its folder (a program's main
# excepted); each links only the layers below it. Shared by the programs' build and the
# fuzzers' own.
function(school_layer name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${SCHOOL_LAYERS_ROOT}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The machine's stand-ins: every operating-system call.
school_layer(school_platform platform Threads::Threads ${TINFO_LIBRARY})
target_include_directories(school_platform PUBLIC ${SCHOOL_LAYERS_ROOT})
# The run-time support: text channels, the pending error, run-time errors, the end sequence.
school_layer(school_runtime runtime school_platform)
# The student record and the text console.
school_layer(school_console common school_runtime)
school_layer(school_delayguard delayguard school_runtime)
# The analyser's channels, screen header, message boxes and command line.
school_layer(school_redirect redirect school_console)
school_layer(schoolgen_core schoolgen school_console)
school_layer(schooldb_core schooldb school_redirect)
