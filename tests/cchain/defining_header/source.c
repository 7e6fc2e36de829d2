/* The file that defines the library's helpers for the program; its
 * differentiated function needs nothing of them, so its derivative file
 * does not include their header and links beside this file's object. */
#define COMPILE_INLINE_STATIC
#include "lib.h"
#include <math.h>

double damped(double x, double t)
{
    return x * exp(-t);
}
