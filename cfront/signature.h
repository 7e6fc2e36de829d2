// The signature of a function of SOURCE as the derivative chain sees it:
// which parameters are active scalars, active arrays (pointers) or passive,
// whether it returns a double, and the header of its derivative version
// F_d. A function with a double (a float, a long double) anywhere in its
// signature is one the chain differentiates; the others are passive and
// called as they are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cfront/c_ast/translation_unit.h"
#include "cfront/chain_failure.h"
#include "cfront/struct_activity.h"

namespace cfront {

// Struct: a struct with active members, by value or through a pointer or
// an array (struct_activity.h says which structs are active).
enum class ParamKind { Passive, Scalar, Pointer, Struct };

struct Param {
  std::string name;
  ParamKind kind = ParamKind::Passive;
  bool constPointee = false;  // const double *a
  bool constValue = false;    // const double x
  Precision precision = Precision::Double;  // float x, long double *a
  std::string passiveText;    // the parameter as written, for passive ones
  const Decl* decl = nullptr;
  std::size_t offset = 0;     // of its name
  // Struct: its type, whether it is passed by value, and its derivative
  // struct's name ("struct d_P"), set once the derivative prefix is known.
  const Record* record = nullptr;
  bool byValue = false;
  std::string derivativeType;
  // A passive struct parameter (or pointer or array of them) whose members
  // are passive data (struct_activity.h).
  bool passiveData = false;
  // A struct or union passed by value.
  bool recordByValue = false;
};

struct Signature {
  std::string name;
  std::string derivativeName;  // F_d: name and the --suffix, once chosen
  const TopItem* definition = nullptr;
  bool returnsDouble = false;  // a double, float or long double
  Precision resultPrecision = Precision::Double;
  bool isStatic = false;
  std::string resultText;  // the result type as written ("void", "int")
  std::vector<Param> params;
  std::size_t bodyBegin = 0, bodyEnd = 0;
  // A part of the signature the chain cannot take (a float parameter, a
  // pointer to pointer, ...): refused when the function is differentiated.
  bool hasProblem = false;
  ChainFailure problem;
  bool hasDoubles() const;
};

// Reads a function's signature. What the chain cannot take (float
// parameters or result, pointers to pointers, variadic functions) is kept
// as the problem, so that a passive function of that kind is no obstacle.
Signature readSignature(const TopItem& function, const std::string& source);

// The signature of a function SOURCE calls but does not define, from its
// prototype, for the calls of its derivative version that another file
// supplies; false when a parameter or the result is of a kind the chain
// cannot take (a float, a pointer to pointer) or nothing is a double.
// Parameters are named by their number from 1, for the messages.
bool suppliedSignature(const Decl& function, Signature& out);

// "double f_d(double x, const double *d_x, int n, double *d_return)";
// seedNames gives, per parameter, the name of its derivative parameter.
// reverse: F_b's header, every adjoint writable but the result's seed,
// "double f_b(double x, double *x_b, int n, const double *ret_b)".
std::string derivativeHeader(const Signature& sig, const std::vector<std::string>& seedNames,
                             const std::string& returnName, bool reverse);

}  // namespace cfront
