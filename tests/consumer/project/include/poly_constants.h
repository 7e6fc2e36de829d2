/* A constant of poly.c, from a header the C parser finds through
 * adjoint_differentiate's INCLUDE_DIRECTORIES. */
#define POLY_FACTOR 3.0
