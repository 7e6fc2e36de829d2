/* A file that asks the system's headers for M_PI by a feature-test macro
 * before them (or by -D_DEFAULT_SOURCE without it): its output includes
 * <math.h> through ad_adj.h, and must define the macro before that too. */
#ifndef _DEFAULT_SOURCE
#define _GNU_SOURCE
#endif
#include <math.h>

double circle_area(double r)
{
    return M_PI * r * r;
}
