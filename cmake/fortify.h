// Included ahead of every source of the programs' build (cmake/compiler_options.cmake): the
// C library's checked calls where the build optimises, as they need, at a level that the
// packager's flags or the compiler itself may already have set.
#if defined(__OPTIMIZE__) && !defined(_FORTIFY_SOURCE)
#define _FORTIFY_SOURCE 2
#endif
