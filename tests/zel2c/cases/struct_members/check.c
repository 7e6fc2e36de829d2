/* stretch(rest, s, h): s->y[1] = h k r with r = rest->y[0] a constant, so
 * d y1 / d h = k r and d y1 / d k = h r, and the result is y1; s->k and
 * s->y[0] keep their values and their seeds. energy(s) = k y0: d / d k = y0,
 * d / d y0 = k. */
#include <math.h>
#include <stdio.h>

#define ad_GRAD_MAX 1
struct spring { double k; double y[2]; int n; };
struct d_spring { double k[ad_GRAD_MAX]; double y[2 * ad_GRAD_MAX]; };
double stretch(const struct spring *rest, struct spring *s, double h);
double stretch_d(const struct spring *rest, struct spring *s, struct d_spring *d_s, double h, const double *d_h,
                 double *d_return);
double energy(struct spring s);
double energy_d(struct spring s, const struct d_spring *d_s, double *d_return);

static int near(double a, double b) { return fabs(a - b) <= 1e-12 * (1.0 + fabs(b)); }

int main(void)
{
    const struct spring rest = {0.0, {1.5, 0.0}, 0};
    struct spring s = {0.8, {0.3, -0.2}, 2}, t = s;
    struct d_spring d_s = {{1.0}, {0.0, 0.0}}, d_e = {{0.0}, {1.0, 0.0}};
    const double h = 0.25, zero = 0.0, one = 1.0;
    double dk, dh, ek, ey0;
    double value = stretch_d(&rest, &s, &d_s, h, &zero, &dk);
    int ok = value == stretch(&rest, &t, h) && near(dk, h * 1.5) && near(d_s.y[1], h * 1.5) &&
             d_s.k[0] == 1.0 && d_s.y[0] == 0.0 && s.k == 0.8 && s.y[0] == 0.3;
    s.y[1] = -0.2;
    d_s.y[1] = 0.0;
    d_s.k[0] = 0.0;
    stretch_d(&rest, &s, &d_s, h, &one, &dh);
    ok = ok && near(dh, 0.8 * 1.5);
    d_s.k[0] = 1.0;
    value = energy_d(s, &d_s, &ek);
    energy_d(s, &d_e, &ey0);
    ok = ok && value == energy(s) && near(ek, s.y[0]) && near(ey0, s.k);
    if (!ok) {
        printf("d/dk %g, d/dh %g, energy d/dk %g, d/dy0 %g\n", dk, dh, ek, ey0);
        return 1;
    }
    return 0;
}
