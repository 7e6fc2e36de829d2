/* A constant of poly.c, from a header beside it: its quoted include, copied
 * into poly_d.c in the build folder, is found there too because
 * adjoint_differentiate adds poly.c's folder to poly_d.c's include folders. */
#define POLY_TERM 1.0
