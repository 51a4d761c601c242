# Every compiler and linker option of the project's builds: warnings, the sanitizers, hardening
# and output that is the same wherever and whenever it is built. Included by the top
# CMakeLists.txt and by the fuzzers' own build (tests/fuzz/engine), which sets SCHOOL_FUZZ.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
get_filename_component(SCHOOL_OPTIONS_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Warnings become errors only where asked (scripts/test sets CMAKE_COMPILE_WARNING_AS_ERROR), so a
# newer compiler's new warning never breaks a user's or a packager's build.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

if(SCHOOL_FUZZ)
  add_compile_options(-g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=fuzzer,address,undefined)
elseif(SCHOOL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# CMake takes CXXFLAGS and LDFLAGS from the environment at the first configuration but not
# CPPFLAGS, where a packager's preprocessor flags are: kept the same way.
set(SCHOOL_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
  "Preprocessor flags, from CPPFLAGS at the first configuration")

# Hardening, as a distribution builds its programs. The strong stack protector, format strings
# checked (the one warning that is always an error: a format that is not a literal and has no
# arguments), control-flow protection where the target has it, PIE, and the relocations made
# read-only after an immediate binding of every symbol at start.
set(school_hardening -fstack-protector-strong -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection SCHOOL_HAS_CF_PROTECTION)
if(SCHOOL_HAS_CF_PROTECTION)
  list(APPEND school_hardening -fcf-protection)
endif()
# The fortified C library calls need optimisation, so the definition comes from a header that
# sees the build's own -O (none in Debug) and leaves a packager's or the compiler's own level
# alone. Left out under the sanitizers and the fuzzer, which check every access themselves and
# replace the same calls with their own.
if(NOT SCHOOL_SANITIZE AND NOT SCHOOL_FUZZ)
  list(APPEND school_hardening "-include \"${SCHOOL_OPTIONS_ROOT}/cmake/fortify.h\"")
endif()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

# No folder of this build in its output: the sources are "." and the build folder "build", so
# two checkouts in different places build the same bytes. The build folder comes last, as it may
# lie under the sources and the compiler takes the last map that fits.
set(school_paths "\"-ffile-prefix-map=${SCHOOL_OPTIONS_ROOT}=.\"")
if(NOT CMAKE_BINARY_DIR STREQUAL SCHOOL_OPTIONS_ROOT)
  list(APPEND school_paths "\"-ffile-prefix-map=${CMAKE_BINARY_DIR}=build\"")
endif()

# Ahead of CMake's own flags, so that what a packager sets (CPPFLAGS, CXXFLAGS, LDFLAGS) comes
# after them and wins.
list(JOIN school_hardening " " school_hardening)
list(JOIN school_paths " " school_paths)
string(STRIP "${school_hardening} ${school_paths} ${SCHOOL_CPPFLAGS} ${CMAKE_CXX_FLAGS}"
  CMAKE_CXX_FLAGS)
string(STRIP "-Wl,-z,relro -Wl,-z,now ${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)

# The programs carry no .comment section, where the compiler and the linker name themselves:
# nothing reads it, and the package's own check calls it unneeded.
function(school_program target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
endfunction()
