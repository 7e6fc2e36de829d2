// The text of --check's program (see harness_source.h).
#include "check/harness_source.h"

#include <cstdio>

namespace adjoint_c {
namespace {

// The headers the program needs, before SOURCE: numerical code often
// defines min, max or abs as macros, which would break the headers'
// own declarations if they came after it.
const char* const SYSTEM_HEADERS =
    "#include <float.h>\n"
    "#include <math.h>\n"
    "#include <stdio.h>\n"
    "#include <stdlib.h>\n"
    "#include <string.h>\n";

// What every program holds: Ridders' differences and the driver. The
// wrappers and their table come between the two parts.
const std::string REFERENCE_PART = R"(
#define AD_CHECK_STEPS 10
#define AD_CHECK_SHRINK 1.4       /* the step shrinks by this factor from one difference to the next */
#define AD_CHECK_FIRST_STEP 1e-2  /* times max(|x_j|, 1) */
#define AD_CHECK_GIVE_UP 2.0      /* stop when the diagonal moves by more than this times the error */
#define AD_CHECK_ROUNDING_FACTOR 10.0
#define AD_CHECK_MAX_INTEGERS )" + std::to_string(MAX_INTEGERS) + R"(

typedef void (*ad_check_values)(const double *in, double *out);
typedef void (*ad_check_derivatives)(const double *in, const double *d_in, double *out, double *d_out);

static long ad_check_int[AD_CHECK_MAX_INTEGERS];  /* the integer arguments of the point */
static long ad_check_len;      /* the length of every array of the call */

static double *ad_check_alloc(long n)
{
    double *v = calloc((size_t)n + 1, sizeof *v);
    if (!v) {
        fputs("out of memory\n", stderr);
        exit(2);
    }
    return v;
}

static double *ad_check_copy(const double *v, long n)
{
    return memcpy(ad_check_alloc(n), v, (size_t)n * sizeof *v);
}

/* (f(x + h e_j) - f(x - h e_j)) / 2h for every output; biggest[k] keeps the
 * largest |f| seen. */
static void ad_check_central(ad_check_values f, int n_in, int n_out, const double *x, int j, double h,
                             double *difference, double *biggest)
{
    double *plus_x = ad_check_copy(x, n_in), *minus_x = ad_check_copy(x, n_in);
    double *plus = ad_check_alloc(n_out), *minus = ad_check_alloc(n_out);
    int k;
    plus_x[j] += h;
    minus_x[j] -= h;
    f(plus_x, plus);
    f(minus_x, minus);
    for (k = 0; k < n_out; k++) {
        difference[k] = (plus[k] - minus[k]) / (2.0 * h);
        biggest[k] = fmax(biggest[k], fmax(fabs(plus[k]), fabs(minus[k])));
    }
    free(plus_x);
    free(minus_x);
    free(plus);
    free(minus);
}

/* Ridders' method for d f / d x_j, each output with its own tableau, best
 * estimate and error, refining until its higher orders lose to rounding. */
static void ad_check_reference(ad_check_values f, int n_in, int n_out, const double *x, int j,
                               double *derivative, double *error)
{
    double *table = ad_check_alloc(AD_CHECK_STEPS * AD_CHECK_STEPS * n_out);
    double *biggest = ad_check_alloc(n_out), *smallest_step = ad_check_alloc(n_out);
    double *done = ad_check_alloc(n_out);  /* 1 once the output's tableau stops */
    double h = AD_CHECK_FIRST_STEP * fmax(fabs(x[j]), 1.0);
    int step, order, k;
#define AD_CHECK_AT(o, s, k) table[((o) * AD_CHECK_STEPS + (s)) * n_out + (k)]
    for (k = 0; k < n_out; k++)
        smallest_step[k] = h;
    ad_check_central(f, n_in, n_out, x, j, h, &AD_CHECK_AT(0, 0, 0), biggest);
    for (k = 0; k < n_out; k++) {
        derivative[k] = AD_CHECK_AT(0, 0, k);
        error[k] = HUGE_VAL;
    }
    for (step = 1; step < AD_CHECK_STEPS; step++) {
        h /= AD_CHECK_SHRINK;
        ad_check_central(f, n_in, n_out, x, j, h, &AD_CHECK_AT(0, step, 0), biggest);
        for (k = 0; k < n_out; k++) {
            double factor = AD_CHECK_SHRINK * AD_CHECK_SHRINK;
            if (done[k] != 0.0)
                continue;
            smallest_step[k] = h;
            for (order = 1; order <= step; order++) {
                double estimate = (AD_CHECK_AT(order - 1, step, k) * factor - AD_CHECK_AT(order - 1, step - 1, k)) /
                                  (factor - 1.0);
                double change = fmax(fabs(estimate - AD_CHECK_AT(order - 1, step, k)),
                                     fabs(estimate - AD_CHECK_AT(order - 1, step - 1, k)));
                AD_CHECK_AT(order, step, k) = estimate;
                factor *= AD_CHECK_SHRINK * AD_CHECK_SHRINK;
                if (change <= error[k]) {
                    error[k] = change;
                    derivative[k] = estimate;
                }
            }
            if (fabs(AD_CHECK_AT(step, step, k) - AD_CHECK_AT(step - 1, step - 1, k)) >= AD_CHECK_GIVE_UP * error[k])
                done[k] = 1.0;
        }
    }
#undef AD_CHECK_AT
    for (k = 0; k < n_out; k++)
        error[k] += AD_CHECK_ROUNDING_FACTOR * DBL_EPSILON * biggest[k] / smallest_step[k];
    free(table);
    free(biggest);
    free(smallest_step);
    free(done);
}
)";

// The driver stands last in the program's text because it uses ad_check_table. It seeds the inputs
// in batches: with 5 inputs and ad_GRAD_MAX 2, b is 0, 2 and 4, and the last batch seeds one
// component while the other stays 0. The inputs' indices therefore come out in ascending order,
// one results line per input, which is the order runCheck reads them in. The loop ends at the
// first line that does not yield its five leading numbers; a point that breaks off after them ends
// the program with status 2.
const char* const DRIVER_PART = R"(
/* argv[1]: the points, one a line: function, array length, inputs,
 * outputs, integer count, the integers, the inputs. argv[2]: the results. */
int main(int argc, char **argv)
{
    FILE *points, *results;
    int f, n_in, n_out, n_int, i, j, k, b;
    if (argc != 3 || !(points = fopen(argv[1], "r")) || !(results = fopen(argv[2], "w")))
        return 2;
    while (fscanf(points, "%d %ld %d %d %d", &f, &ad_check_len, &n_in, &n_out, &n_int) == 5) {
        double *x = ad_check_alloc(n_in), *out, *d_in, *d_out, *expected, *error;
        for (i = 0; i < n_int; i++)
            if (fscanf(points, "%ld", &ad_check_int[i]) != 1)
                return 2;
        for (j = 0; j < n_in; j++)
            if (fscanf(points, "%lf", &x[j]) != 1)
                return 2;
        out = ad_check_alloc(n_out);
        expected = ad_check_alloc(n_out);
        error = ad_check_alloc(n_out);
        d_in = ad_check_alloc(n_in * ad_GRAD_MAX);
        d_out = ad_check_alloc(n_out * ad_GRAD_MAX);
        for (b = 0; b < n_in; b += ad_GRAD_MAX) {
            memset(d_in, 0, (size_t)n_in * ad_GRAD_MAX * sizeof *d_in);
            for (k = 0; k < ad_GRAD_MAX && b + k < n_in; k++)
                d_in[(b + k) * ad_GRAD_MAX + k] = 1.0;
            ad_check_table[f].derivatives(x, d_in, out, d_out);
            for (k = 0; k < ad_GRAD_MAX && b + k < n_in; k++) {
                ad_check_reference(ad_check_table[f].values, n_in, n_out, x, b + k, expected, error);
                fprintf(results, "%d", b + k);
                for (i = 0; i < n_out; i++)
                    fprintf(results, " %.17g %.17g %.17g", expected[i], error[i], d_out[i * ad_GRAD_MAX + k]);
                fputc('\n', results);
            }
        }
        free(x);
        free(out);
        free(expected);
        free(error);
        free(d_in);
        free(d_out);
    }
    return fclose(results) == 0 ? 0 : 2;
}
)";

// An offset that grows with the arrays' length: "(2 + 1 * ad_check_len)".
struct Offset {
  // Here fixed counts the scalars before a place and arrays the arrays before it. The length stays
  // a name in the generated text because it may differ from point to point: with fixed 2, arrays 1
  // and a length of 3, the place is 5.
  long fixed = 0, arrays = 0;
  // The outer parentheses are needed: callers append " * ad_GRAD_MAX" to this text, which would
  // otherwise multiply the last term alone.
  std::string text() const {
    return "(" + std::to_string(fixed) + " + " + std::to_string(arrays) + " * ad_check_len)";
  }
};

// The wrapper of F, function index: its inputs and outputs as vectors.
std::string valuesWrapper(std::size_t index, const DerivativeSignature& sig, const std::string& callF,
                          const std::string& outputs, const Offset& in) {
  // F gets pointers into v, a copy, because it may overwrite its arrays while in is const. The
  // statements in outputs run after the call, so they pick up the arrays' final values. By now in
  // has passed the last parameter, so its text is the number of inputs to copy. The (void)out
  // keeps the compiler quiet for a function with neither an array output nor a result.
  return "/* " + sig.function + " */\n"
         "static void ad_check_values_" + std::to_string(index) + "(const double *in, double *out)\n{\n"
         "    double *v = ad_check_copy(in, " + in.text() + ");\n"
         "    " + (sig.returnsDouble ? "double r = " : "") + callF + ";\n" + outputs +
         "    (void)out;\n    free(v);\n}\n";
}

// The wrapper of F_b (reverse mode) as the driver calls F_d's: the rows of
// the Jacobian, ad_GRAD_MAX at a time, each seeded in the adjoint of its
// output (an array's, which enters as the seed of its final values, or the
// result's), then d_out = J d_in. The adjoints of the inputs start at 0,
// F_b adding to those of scalars and const arrays and leaving in those of
// arrays the adjoint of their first values.
std::string reverseWrapper(std::size_t index, const DerivativeSignature& sig, const std::string& callB,
                           const Offset& in, const Offset& out) {
  // This walk over the parameters repeats the one in wrappers, so at and to must advance by the
  // same rules as in and out there; otherwise a seed would land in the adjoint of another
  // variable. The loop over i0 in the generated text surrounds these statements, so each seeds
  // just the outputs of the current batch.
  std::string seeds;
  Offset at, to;
  for (const CheckedParam& p : sig.params) {
    if (p.role == ParamRole::Array) {
      // Take a scalar, then an array of length 3, and ad_GRAD_MAX 2: the array starts at input 1
      // and output 0. At i0 = 0 its elements 0 and 1 seed dv[1 * 2 + 0] and dv[2 * 2 + 1]; at i0 =
      // 2 element 2 seeds dv[3 * 2 + 0].
      seeds += "        for (e = 0; e < ad_check_len; e++)\n"
               "            if (" + to.text() + " + e >= i0 && " + to.text() + " + e < i0 + ad_GRAD_MAX)\n"
               "                dv[(" + at.text() + " + e) * ad_GRAD_MAX + " + to.text() + " + e - i0] = 1.0;\n";
      ++to.arrays;
    }
    // Integers take no place among the inputs, since they have no derivative. A scalar takes one
    // place and an array of either kind ad_check_len places.
    if (p.role != ParamRole::Integer) (p.role == ParamRole::Scalar ? at.fixed : at.arrays) += 1;
  }
  // The result is the last output, after the arrays' elements, so to already points at it. In the
  // example above, with a double result, it is output 3 and is seeded as d_r[1] in the batch i0 =
  // 2.
  if (sig.returnsDouble)
    seeds += "        if (" + to.text() + " >= i0 && " + to.text() + " < i0 + ad_GRAD_MAX)\n"
             "            d_r[" + to.text() + " - i0] = 1.0;\n";
  // The caller's out counts the arrays' elements but not the result, hence the 1 added here.
  const std::string n_in = in.text(), n_out = out.text() + (sig.returnsDouble ? " + 1" : "");
  // v and dv are made anew for each batch because F_b may change the arrays in v and leaves its
  // answer in dv; reusing them would mix one batch's adjoints into the next. Component k of dv
  // holds row i0 + k of the Jacobian, and the bound i0 + k < n_out drops the spare components of
  // the last batch. The product with d_in at the end gives d_out the layout F_d would have
  // written, so the driver need not know which mode it runs.
  return "static void ad_check_derivatives_" + std::to_string(index) +
         "(const double *in, const double *d_in, double *out, double *d_out)\n{\n"
         "    const long n_in = " + n_in + ", n_out = " + n_out + ";\n"
         "    double *jacobian = ad_check_alloc(n_out * n_in);\n"
         "    long i0, i, j, e;\n"
         "    int k;\n"
         "    for (i0 = 0; i0 < n_out; i0 += ad_GRAD_MAX) {\n"
         "        double *v = ad_check_copy(in, n_in), *dv = ad_check_alloc(n_in * ad_GRAD_MAX);\n" +
         (sig.returnsDouble ? "        double d_r[ad_GRAD_MAX] = {0};\n" : "") + seeds +
         "        " + (sig.returnsDouble ? "(void)" : "") + callB + ";\n"
         "        for (k = 0; k < ad_GRAD_MAX && i0 + k < n_out; k++)\n"
         "            for (j = 0; j < n_in; j++)\n"
         "                jacobian[(i0 + k) * n_in + j] = dv[j * ad_GRAD_MAX + k];\n"
         "        free(v);\n        free(dv);\n    }\n"
         "    for (i = 0; i < n_out; i++)\n"
         "        for (k = 0; k < ad_GRAD_MAX; k++) {\n"
         "            d_out[i * ad_GRAD_MAX + k] = 0.0;\n"
         "            for (j = 0; j < n_in; j++)\n"
         "                d_out[i * ad_GRAD_MAX + k] += jacobian[i * n_in + j] * d_in[j * ad_GRAD_MAX + k];\n"
         "        }\n"
         "    (void)out;\n    (void)e;\n    free(jacobian);\n}\n";
}

// The two wrappers of function index: F's, and F_d's or with reverse F_b's.
std::string wrappers(std::size_t index, const DerivativeSignature& sig, bool reverse) {
  // One walk over the parameters builds both calls and the copies of their outputs. in and out are
  // the places of the current parameter, and after the loop they are the totals, which the
  // wrappers use as sizes. The names v, dv and d_r in these texts are declared by the wrappers
  // that take them in.
  std::string callF = sig.function + "(", callD = sig.derivative + "(", outputs, derivativeOutputs;
  Offset in, out;
  std::size_t integer = 0;
  bool first = true;
  for (const CheckedParam& p : sig.params) {
    const std::string comma = first ? "" : ", ";
    first = false;
    if (p.role == ParamRole::Integer) {
      // Integers come from the global ad_check_int in parameter order, the order in which the
      // driver stores them. They have no derivative argument, so the same text goes into both
      // calls.
      const std::string value = "ad_check_int[" + std::to_string(integer++) + "]";
      callF += comma + value;
      callD += comma + value;
      continue;
    }
    // For a scalar followed by an array, F's arguments become "v[(0 + 0 * ad_check_len)], v + (1 +
    // 0 * ad_check_len)": the scalar by value, the array as a pointer into v. In the derivative's
    // call each is followed by a pointer to its ad_GRAD_MAX components per element in dv.
    const std::string value = p.role == ParamRole::Scalar ? "v[" + in.text() + "]" : "v + " + in.text();
    callF += comma + value;
    callD += comma + value + ", dv + " + in.text() + " * ad_GRAD_MAX";
    // A parameter of this role is an input and an output at once: its first values are read from
    // in and its final ones copied to out. The copies must be written before in moves on to the
    // next parameter, since they name the array's place in v and dv.
    if (p.role == ParamRole::Array) {
      outputs += "    memcpy(out + " + out.text() + ", v + " + in.text() + ", (size_t)ad_check_len * sizeof *out);\n";
      derivativeOutputs += "    memcpy(d_out + " + out.text() + " * ad_GRAD_MAX, dv + " + in.text() +
                           " * ad_GRAD_MAX, (size_t)ad_check_len * ad_GRAD_MAX * sizeof *d_out);\n";
      ++out.arrays;
    }
    (p.role == ParamRole::Scalar ? in.fixed : in.arrays) += 1;
  }
  callF += ")";
  // d_r is the last argument, and first is still true when there are no parameters, so that no
  // stray comma opens the list. Forward, d_r receives the result's derivative; in reverse it
  // carries the result's seed.
  callD += std::string(sig.returnsDouble ? (first ? "d_r" : ", d_r") : "") + ")";
  if (sig.returnsDouble) {
    outputs += "    out[" + out.text() + "] = r;\n";
    derivativeOutputs += "    memcpy(d_out + " + out.text() + " * ad_GRAD_MAX, d_r, sizeof d_r);\n";
  }
  // In reverse derivativeOutputs is left out: dv then holds adjoints of the inputs, which
  // reverseWrapper gathers into the Jacobian, and not derivatives of the outputs.
  if (reverse) return valuesWrapper(index, sig, callF, outputs, in) + reverseWrapper(index, sig, callD, in, out);
  const std::string k = std::to_string(index);
  const std::string result = sig.returnsDouble ? "double r = " : "";
  // dv starts as a copy of the seeds because F_d turns an array's derivative objects from those of
  // its first values into those of its final ones. The copies to d_out follow the call for that
  // reason.
  return valuesWrapper(index, sig, callF, outputs, in) +
         "static void ad_check_derivatives_" + k +
         "(const double *in, const double *d_in, double *out, double *d_out)\n{\n"
         "    double *v = ad_check_copy(in, " + in.text() + ");\n"
         "    double *dv = ad_check_copy(d_in, " + in.text() + " * ad_GRAD_MAX);\n" +
         (sig.returnsDouble ? "    double d_r[ad_GRAD_MAX];\n" : "") +
         "    " + result + callD + ";\n" + derivativeOutputs +
         "    (void)out;\n    (void)d_out;\n    free(v);\n    free(dv);\n}\n";
}

}  // namespace

std::string harnessSource(const std::string& sourcePath, const std::vector<DerivativeSignature>& sigs,
                          int gradMax, bool reverse) {
  // The order of the pieces matters. SOURCE comes while main is renamed, and the #undef gives the
  // name back before the driver defines the real one. The reference part comes before the
  // wrappers, which call ad_check_copy and read ad_check_len, and the table comes after the
  // wrappers it lists. sigs must not be empty, as the table would then have an empty initializer;
  // runCheck returns before that.
  std::string text =
      "/* The check of the derivative functions of " + sourcePath + ", written by adjoint-c --check. */\n" +
      SYSTEM_HEADERS +
      "#define main ad_check_user_main  /* a main of SOURCE is not this program's */\n"
      "#include \"" + sourcePath + "\"\n"
      "#undef main\n"
      "#define ad_GRAD_MAX " + std::to_string(gradMax) + "\n";
  for (const DerivativeSignature& sig : sigs) text += sig.header + ";\n";
  text += REFERENCE_PART;
  // The place i in sigs is the wrappers' suffix, the row of ad_check_table and the number
  // pointLine writes first, so the three must come from the same vector.
  for (std::size_t i = 0; i < sigs.size(); ++i) text += "\n" + wrappers(i, sigs[i], reverse);
  text += "\nstatic const struct {\n    ad_check_values values;\n    ad_check_derivatives derivatives;\n"
          "} ad_check_table[] = {\n";
  for (std::size_t i = 0; i < sigs.size(); ++i) {
    const std::string k = std::to_string(i);
    text += "    {ad_check_values_" + k + ", ad_check_derivatives_" + k + "},\n";
  }
  return text + "};\n" + DRIVER_PART;
}

std::string pointLine(std::size_t index, const DerivativeSignature& sig, const CheckPoint& point) {
  // The fields must keep the order of the driver's fscanf calls. Function 0 at length 3 with 4
  // inputs, 4 outputs and the one integer 3 gives "0 3 4 4 1 3 0.5 1 2 3" for the inputs 0.5, 1, 2
  // and 3.
  std::string line = std::to_string(index) + " " + std::to_string(point.length) + " " +
                     std::to_string(point.inputs.size()) + " " +
                     std::to_string(outputCount(sig, point.length)) + " " + std::to_string(point.integers.size());
  for (long value : point.integers) line += " " + std::to_string(value);
  // A double at 17 significant digits takes at most 24 characters, as in -1.2345678901234567e-308,
  // so the leading blank and the final null fit too. Seventeen digits bring back the same double
  // when the program reads it.
  char number[40];
  for (double value : point.inputs) {
    std::snprintf(number, sizeof number, " %.17g", value);
    line += number;
  }
  return line + "\n";
}

}  // namespace adjoint_c
