/* Case labels the parser converts to the type of the switch: an unsigned,
   a long, an enum and a long label in an int switch. */
#include <stddef.h>
enum mode { ONE, TWO };
double f(double x, unsigned k, long n, size_t z, enum mode m, int i)
{
    switch (k) { case 0: x = x * x; break; }
    switch (n) { case 1: x = 2 * x; }
    switch (z) { case 2: break; }
    switch (m) { case ONE: break; default: break; }
    switch (i) { case 0L: x = x + 1; }
    return x;
}
