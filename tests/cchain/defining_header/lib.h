/* Small helpers of a library: static inline in every file that includes
 * this header, but defined once for the program, with external linkage, in
 * the one file that defines COMPILE_INLINE_STATIC before it. */
#ifndef LIB_H
#define LIB_H
#ifdef COMPILE_INLINE_STATIC
#define LIB_INLINE
#else
#define LIB_INLINE static inline
#endif
LIB_INLINE int clamp_index(int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; }
LIB_INLINE double lib_square(double x) { return x * x; }
#endif
