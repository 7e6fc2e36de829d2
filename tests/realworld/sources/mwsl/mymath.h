/* Origin: github.com/MWSL-UnB/802.11-SystemSimulation mymath.h (commit 5688f76),
   as downloaded from the line after this comment on.
   Licence: MIT (COPYING in this folder). */
#ifndef _mymath_h
#define _mymath_h 1

//#define M_SQRT2 1.41421356237310
#define M_1_SQRT2 0.70710678118655

double bessel_j0 (double x);

#endif
