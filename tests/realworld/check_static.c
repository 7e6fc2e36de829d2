/* A static helper and the function that calls it: adjoint-c --check checks
 * the helper through its caller, and says so when it is named. */
static double sq(double x) { return x * x; }

double user(double x, double y) { return sq(x) * y + x; }
