/* Each call adds h to the member t of a global struct. */
struct state { double t; int steps; };
struct state clock;
void advance(double h)
{
    clock.t = clock.t + h;
}
