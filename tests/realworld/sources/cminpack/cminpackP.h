/* Origin: github.com/devernay/cminpack cminpackP.h (commit 186ac06),
   as downloaded from the line after this comment on.
   Licence: the Minpack licence (COPYING in this folder). */
/* Internal header file for cminpack, by Frederic Devernay. */
#ifndef __CMINPACKP_H__
#define __CMINPACKP_H__

#ifndef __CMINPACK_H__
#error "cminpackP.h in an internal cminpack header, and must be included after all other headers (including cminpack.h)"
#endif

#if (defined (USE_BLAS) || defined (USE_LAPACK)) && !defined (__cminpack_double__) && !defined (__cminpack_float__)
#error "cminpack can use cblas and lapack only in double or single precision mode"
#endif

#ifdef USE_BLAS
#ifndef __cminpack_blasint__
/* BLAS receives each integer by address, so this width must match the linked library; a build
   against 64-bit-integer BLAS has to define the macro beforehand. */
#define __cminpack_blasint__ int
#endif
/* Even scalars go by pointer, following the Fortran convention, so callers need addressable
   variables for lengths and strides rather than literals. */
__cminpack_real__ __cminpack_blas__(dot)(
  const __cminpack_blasint__ *N, const __cminpack_real__ *X, const __cminpack_blasint__ *incX,
  const __cminpack_real__ *Y, const __cminpack_blasint__ *incY);
/* enorm does not use this prototype; under USE_CBLAS it calls the cblas form, which takes n and
   the stride by value. */
__cminpack_real__ __cminpack_blas__(nrm2)(
  const __cminpack_blasint__ *N, const __cminpack_real__ *X, const __cminpack_blasint__ *incX);
void __cminpack_blas__(swap)(
  const __cminpack_blasint__ *N, __cminpack_real__ *X, const __cminpack_blasint__ *incX,
  __cminpack_real__ *Y, const __cminpack_blasint__ *incY);
/* Each pair becomes (c*x + s*y, c*y - s*x) in place; with c = 0 and s = 1, (3, 4) turns into (4,
   -3). */
void __cminpack_blas__(rot)(
  const __cminpack_blasint__ *N, __cminpack_real__ *X, const __cminpack_blasint__ *incX,
  __cminpack_real__ *Y, const __cminpack_blasint__ *incY, const __cminpack_real__ *c, const __cminpack_real__ *s);
/* X holds the right-hand side on entry and the solution on return. There is no singularity test,
   so the caller must rule out a zero diagonal first. */
void __cminpack_blas__(trsv)(
  const char *Uplo,
  const char *TransA, const char *Diag,
  const __cminpack_blasint__ *N, const __cminpack_real__ *A, const __cminpack_blasint__ *lda, __cminpack_real__ *X,
  const __cminpack_blasint__ *incX);
#endif

#ifdef USE_LAPACK
#ifdef __APPLE__
#include <Accelerate/Accelerate.h>
#else
#if defined(__LP64__) /* In LP64 match sizes with the 32 bit ABI */
/* long is 64 bits under LP64, so int is what keeps LAPACK integers at 32 bits. */
typedef int 		__CLPK_integer;
typedef int 		__CLPK_logical;
typedef __CLPK_logical 	(*__CLPK_L_fp)();
typedef int 		__CLPK_ftnlen;
#else
typedef long int 	__CLPK_integer;
typedef long int 	__CLPK_logical;
typedef __CLPK_logical 	(*__CLPK_L_fp)();
typedef long int 	__CLPK_ftnlen;
#endif
/* Builds the rotation that maps (f, g) to (r, 0); f = 3 and g = 4 give cs = 0.6, sn = 0.8, r = 5. */
void __cminpack_lapack__(lartg_)(
  __cminpack_real__ *f, __cminpack_real__ *g, __cminpack_real__ *cs,
  __cminpack_real__ *sn, __cminpack_real__ *r__);
/* jpvt is read as well as written: a nonzero entry moves that column to the front, so zero it for
   free pivoting. On return it holds 1-based column numbers. */
void __cminpack_lapack__(geqp3_)(
  __CLPK_integer *m, __CLPK_integer *n, __cminpack_real__ *a, __CLPK_integer * lda,
  __CLPK_integer *jpvt, __cminpack_real__ *tau, __cminpack_real__ *work, __CLPK_integer *lwork,
  __CLPK_integer *info);
/* Same factorization without column pivoting: R replaces the upper triangle of a, and the
   reflectors sit below it with their scales in tau. Passing lwork = -1 only reports the best size
   in work[0]. */
void __cminpack_lapack__(geqrf_)(
  __CLPK_integer *m, __CLPK_integer *n, __cminpack_real__ *a, __CLPK_integer * lda,
  __cminpack_real__ *tau, __cminpack_real__ *work, __CLPK_integer *lwork, __CLPK_integer *info);
#endif
#endif

#include "minpackP.h"

#endif /* !__CMINPACKP_H__ */
