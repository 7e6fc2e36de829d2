// The contract of the run-time routines that assemble a derivative object
// from its gradient terms: their names, the largest arity that has a
// routine of its own, and what each argument of a call holds.
//
// The generator names the routines and lays out their arguments by it,
// make_ad_adj_header defines them in ad_adj.h by it, and zel2c and zelcheck
// read the generated calls back with it, so the four cannot drift apart.
// The routines are
//
//     ad_adj_axpy_copy(D(y), D(x))                         D(y) = D(x)
//     ad_adj_axpy_K(D(y), a_1, D(x_1), ..., a_K, D(x_K))   K from 0 on
//     ad_adj_axpy_n(k, D(y), a_1, D(x_1), ..., a_k, D(x_k))
//
// where D(y) is the object written and each a_j, D(x_j) a term of the sum.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ad_adj {

// The largest K for which ad_adj.h defines ad_adj_axpy_K; a sum of more
// terms in C calls ad_adj_axpy_n.
constexpr int LARGEST_ARITY = 32;

// Every routine's name is this stem followed by "copy", "n" or K.
constexpr std::string_view NAME_STEM = "ad_adj_axpy_";

enum class Form {
  Copy,     // ad_adj_axpy_copy: the statement y = x
  Fixed,    // ad_adj_axpy_K: a sum of K terms, K in the name
  Counted,  // ad_adj_axpy_n: a sum of k terms, k the first argument
};

struct Routine {
  Form form;
  int arity = 0;  // K, for Fixed only

  bool operator==(const Routine& other) const { return form == other.form && arity == other.arity; }
};

constexpr Routine COPY{Form::Copy};
constexpr Routine COUNTED{Form::Counted};
constexpr Routine fixed(int arity) { return Routine{Form::Fixed, arity}; }

// The routine the generator calls for a sum of `terms` terms when the
// routines of their own go up to maxArity (GRAD_MAX_ARITY).
constexpr Routine routineFor(int terms, int maxArity) { return terms <= maxArity ? fixed(terms) : COUNTED; }

// Whether a library whose routines of their own go up to largestArity has
// the routine: the copy and ad_adj_axpy_n it always has.
constexpr bool inLibrary(Routine routine, int largestArity) {
  return routine.form != Form::Fixed || (routine.arity >= 0 && routine.arity <= largestArity);
}

// The twin of ad_adj_axpy_K, K >= 1, whose loops over the components are
// unrolled. zel2c calls it instead of ad_adj_axpy_K for a sum whose D(y) is
// a whole derivative object named by itself ("d_s", not an element
// "(d_a + i * ad_GRAD_MAX)") that is also one of the terms: an accumulation
// such as s += a[i] * b[i] in a loop, whose D(y) the compiler then keeps in
// registers across the loop instead of storing and loading it each time.
// Unrolling the other sums slows them down (bench/speed measures both).
constexpr std::string_view UNROLLED_STEM = "ad_adj_axpy_unrolled_";

inline std::string unrolledNameOf(int arity) { return std::string(UNROLLED_STEM) + std::to_string(arity); }

// A routine's name, held in place: the generator names one per statement,
// so naming one allocates nothing.
class RoutineName {
 public:
  explicit RoutineName(Routine routine) {
    std::size_t end = NAME_STEM.copy(text_, NAME_STEM.size());
    if (routine.form == Form::Copy) {
      end += std::string_view("copy").copy(text_ + end, 4);
    } else if (routine.form == Form::Counted) {
      text_[end++] = 'n';
    } else {
      end += decimal(static_cast<unsigned>(routine.arity), text_ + end);
    }
    text_[end] = '\0';
  }
  const char* c_str() const { return text_; }
  std::string str() const { return text_; }

 private:
  // K in decimal at out, without sign or leading zero; its length.
  static std::size_t decimal(unsigned k, char* out) {
    char digits[10];
    std::size_t n = 0;
    do digits[n++] = static_cast<char>('0' + k % 10);
    while ((k /= 10) != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
  }

  char text_[NAME_STEM.size() + 10 + 1];
};

inline std::string nameOf(Routine routine) { return RoutineName(routine).str(); }

// The routine a name spells as the library spells it: K in decimal with no
// sign and no leading zero, at most six digits (more terms than that no
// statement has); whether the library has that K is inLibrary's question.
inline std::optional<Routine> routineNamed(std::string_view name) {
  if (name.substr(0, NAME_STEM.size()) != NAME_STEM) return std::nullopt;
  std::string_view suffix = name.substr(NAME_STEM.size());
  if (suffix == "copy") return COPY;
  if (suffix == "n") return COUNTED;
  if (suffix.empty() || suffix.size() > 6 || (suffix.size() > 1 && suffix[0] == '0')) return std::nullopt;
  int arity = 0;
  for (char c : suffix) {
    if (c < '0' || c > '9') return std::nullopt;
    arity = 10 * arity + (c - '0');
  }
  return fixed(arity);
}

// What one argument of a call holds.
enum class Role {
  Count,       // k, the number of terms of ad_adj_axpy_n
  Result,      // D(y), the derivative object written
  Source,      // D(x) of the copy
  Partial,     // a_j, a double
  Derivative,  // D(x_j), read
};

// Whether the argument in that role is a derivative object.
constexpr bool holdsDerivative(Role role) {
  return role == Role::Result || role == Role::Source || role == Role::Derivative;
}

// Where each argument of one call stands: [k,] D(y), then the terms'
// pairs a_j, D(x_j); for the copy D(y), D(x). Terms count from 0 here.
struct CallLayout {
  Form form;
  std::size_t terms = 0;

  static constexpr std::size_t COUNT = 0;
  static constexpr std::size_t SOURCE = 1;
  constexpr std::size_t result() const { return form == Form::Counted ? 1 : 0; }
  constexpr std::size_t partial(std::size_t term) const { return result() + 1 + 2 * term; }
  constexpr std::size_t derivative(std::size_t term) const { return partial(term) + 1; }
  // The number of arguments of the call.
  constexpr std::size_t size() const { return form == Form::Copy ? 2 : partial(terms); }
  // The arguments from here on pass through ad_adj_axpy_n's "...", which
  // reads them as double and const double *; the others are named
  // parameters.
  constexpr std::size_t firstUnnamed() const { return form == Form::Counted ? result() + 1 : size(); }

  constexpr Role roleAt(std::size_t position) const {
    if (form == Form::Counted && position == COUNT) return Role::Count;
    if (position == result()) return Role::Result;
    if (form == Form::Copy) return Role::Source;
    return (position - result()) % 2 == 1 ? Role::Partial : Role::Derivative;
  }
  // The term (from 0) of a Partial or Derivative position.
  constexpr std::size_t termAt(std::size_t position) const { return (position - result() - 1) / 2; }
};

// The layout of a call of the routine; `counted` is the count that a call
// of ad_adj_axpy_n starts with (the others say their terms themselves).
constexpr CallLayout layoutOf(Routine routine, std::size_t counted = 0) {
  switch (routine.form) {
    case Form::Copy: return CallLayout{Form::Copy, 0};
    case Form::Fixed: return CallLayout{Form::Fixed, static_cast<std::size_t>(routine.arity)};
    case Form::Counted: break;
  }
  return CallLayout{Form::Counted, counted};
}

// The derivative object of a local array of the function's outermost
// block: a stack part of LENGTH(n) doubles (n, or 1 above the header's
// limit), then the object, TAKE(stack part, n), the stack part or n zeroed
// doubles from the heap, which GIVE_BACK(object, stack part) frees on
// every way out of the function.
namespace local_array {
constexpr std::string_view LENGTH = "AD_ADJ_ON_STACK";
constexpr std::string_view TAKE = "ad_adj_local";
constexpr std::string_view GIVE_BACK = "ad_adj_local_free";
constexpr std::string_view STACK_PREFIX = "ad_stack_";  // the stack part's name, ad_stack_t
}  // namespace local_array

}  // namespace ad_adj

namespace ad_adj {

// The tape of reverse mode, which ad_adj.h defines after the routines
// (runtime/tape_routines.cpp) and F_b uses. F_b starts a local ad_adj_tape
// with ad_adj_tape_start and runs F's taped version forward, then back,
// then gives the memory back with ad_adj_tape_free. Forward, the taped
// version pushes a record of ad_adj_slot for each statement it runs (its
// saved partials, the adjoints of elements by a variable index, last its
// block number), first the record AD_ADJ_TAPE_ENTRY, and for each call of
// a differentiated function the record AD_ADJ_TAPE_CALL(n); back, it pops
// the records down to its entry. Memory that cannot be had goes to
// AD_ADJ_OUT_OF_MEMORY, ad_adj_out_of_memory unless the user names
// another routine.
namespace tape {
// F_b's tape, a local variable.
constexpr std::string_view VARIABLE = "ad_tape";
constexpr std::string_view TYPE = "ad_adj_tape";
constexpr std::string_view SLOT = "ad_adj_slot";
constexpr std::string_view START = "ad_adj_tape_start";
constexpr std::string_view PUSH = "ad_adj_tape_push";
constexpr std::string_view POP = "ad_adj_tape_pop";
// The n slots on top, left on the tape: the later blocks of a record
// pushed for several find their slots with it.
constexpr std::string_view TOP = "ad_adj_tape_top";
constexpr std::string_view FREE = "ad_adj_tape_free";
// The adjoints of a taped version's locals, kept from its forward sweep
// (which leaves them on top of the tape where it returns) to its backward
// sweep, and given back at the end of that.
constexpr std::string_view LOCALS = "ad_adj_tape_locals";
constexpr std::string_view LEAVE = "ad_adj_tape_leave";
constexpr std::string_view RELEASE = "ad_adj_tape_release";
constexpr std::string_view OUT_OF_MEMORY = "ad_adj_out_of_memory";
// The members of a slot: a saved partial, a saved adjoint, a block number.
constexpr std::string_view VALUE = "value";
constexpr std::string_view ADJOINT = "adjoint";
constexpr std::string_view BLOCK = "block";
// The number of slots a tape holds, a member of the tape.
constexpr std::string_view SIZE = "size";
// The numbers of the records that are not a block's.
constexpr std::string_view ENTRY = "AD_ADJ_TAPE_ENTRY";
constexpr std::string_view CALL = "AD_ADJ_TAPE_CALL";
}  // namespace tape

}  // namespace ad_adj
