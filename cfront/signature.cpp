// Reading a function's signature and writing its derivative's header
// (signature.h).
#include "cfront/signature.h"

#include "cfront/c_text.h"

namespace cfront {

// Turns a parsed function into a Signature and writes the header of its derivative from it.
// readSignature fills it from a definition in the source and suppliedSignature from a bare
// prototype; both end in a list of Param records in the order of the C parameters.
// derivativeHeader walks that list and needs derivativeName, and derivativeType for each struct
// parameter, to be set before it is called. What a definition has that cannot be differentiated is
// kept in the Signature as a single problem, while suppliedSignature just answers false.
bool Signature::hasDoubles() const {
  if (returnsDouble) return true;
  for (const Param& p : params)
    if (p.kind != ParamKind::Passive) return true;
  return false;
}

namespace {

// A passive parameter as F_d's header writes it: as written, or, when the
// text holds no type (K&R's "double f(x)", the implicit int of "const ,"),
// with the type the parser gave it.
std::string passiveText(const Parameter& decl, const std::string& source) {
  std::string text = oneLine(source, decl.range.begin, decl.range.end);
  // A text equal to the name means no type was written there: for "x" named x with the parser's
  // type int, the result is "int x".
  if (!text.empty() && text != decl.name) return text;
  return decl.name.empty() ? decl.typeText : decl.typeText + " " + decl.name;
}

// Sorts one parameter into a ParamKind by its type class. The kind stays Passive unless a case
// below changes it, and the cases that refuse do not return.
Param readParam(const Parameter& decl, const std::string& source, const std::string& function) {
  Param p;
  p.decl = decl.decl;
  p.name = decl.name;
  p.offset = decl.offset;
  std::size_t at = decl.offset;
  switch (decl.type) {
    case TypeClass::Double:
      p.kind = ParamKind::Scalar;
      p.constValue = decl.constValue;
      p.precision = decl.precision;
      break;
    case TypeClass::PointerToDouble:
    // C turns an array parameter into a pointer to its first element, so "double a[3]" and "double
    // a[]" are handled just as "double *a".
    case TypeClass::DoubleArray:
    case TypeClass::DoubleArrayVariable:
      p.kind = ParamKind::Pointer;
      p.constPointee = decl.constPointee;
      p.precision = decl.precision;
      if (decl.volatilePointee)
        refuse(at, "a pointer to volatile double is not supported (parameter '" + p.name + "' of '" +
                       function + "')");
      break;
    case TypeClass::Float:
    case TypeClass::PointerToFloat:
      refuse(at, "this floating-point type is not supported, only double, float and long double (parameter '" +
                     p.name + "' of '" + function + "')");
    case TypeClass::PointerToPointer:
      refuse(at, "pointers to pointers are not supported (parameter '" + p.name + "' of '" + function + "')");
    case TypeClass::Complex:
      refuse(at, "complex types are not supported (parameter '" + p.name + "' of '" + function + "')");
    case TypeClass::DoubleArrayMulti:
      refuse(at, "arrays of more than one dimension are not supported (parameter '" + p.name + "' of '" +
                     function + "')");
    default:
      p.kind = ParamKind::Passive;
      p.recordByValue = decl.type == TypeClass::Record;
      // The const that counts is that of the struct object: the pointee's when the parameter
      // reaches it indirectly, otherwise the parameter's own. So "const struct P *p" is passive
      // data, while "struct P *const p" can still be active. A union holding a double ends as
      // Passive with passiveData false.
      p.passiveData = isPassiveData(decl.record, decl.recordIndirect ? decl.constPointee : decl.constValue);
      if (isActiveStruct(decl.record, decl.recordIndirect ? decl.constPointee : decl.constValue)) {
        if (decl.record->name.empty())
          refuse(at, "a struct with double members needs a tag or a typedef name for its derivative struct "
                     "(parameter '" + p.name + "' of '" + function + "')");
        p.kind = ParamKind::Struct;
        p.record = decl.record;
        p.byValue = !decl.recordIndirect;
      }
      break;
  }
  // Only a passive parameter may be nameless, since the header copies it as text; the scalar and
  // pointer cases there are built from p.name.
  if (p.kind != ParamKind::Passive && p.name.empty())
    refuse(at, "a double parameter of '" + function + "' has no name");
  p.passiveText = passiveText(decl, source);
  return p;
}

}  // namespace

Signature readSignature(const TopItem& function, const std::string& source) {
  Signature sig;
  sig.definition = &function;
  sig.name = function.name;
  sig.isStatic = function.storage == Storage::Static;
  std::size_t at = function.offset;
  auto problem = [&](std::string text) {
    // The first problem wins: a variadic function is reported before its result type, and the
    // result type before any parameter.
    if (sig.hasProblem) return;
    sig.hasProblem = true;
    sig.problem.offset = at;
    sig.problem.text = std::move(text);
  };
  if (function.variadic) problem("variadic functions are not supported ('" + sig.name + "')");
  switch (function.resultType) {
    case TypeClass::Double:
      sig.returnsDouble = true;
      sig.resultPrecision = function.resultPrecision;
      break;
    case TypeClass::Float:
      problem("this floating-point type is not supported, only double, float and long double (the result of '" +
              sig.name + "')");
      break;
    case TypeClass::PointerToDouble:
    case TypeClass::PointerToFloat:
    case TypeClass::PointerToPointer:
      problem("a function returning a pointer to double is not supported ('" + sig.name + "')");
      break;
    case TypeClass::Complex:
      problem("complex types are not supported (the result of '" + sig.name + "')");
      break;
    case TypeClass::Record:
      // The const argument is false, so a const on the result does not make a struct with active
      // members acceptable. Structs without such members pass and keep their text in resultText.
      if (isActiveStruct(function.resultRecord, false))
        problem("a function returning a struct with double members is not supported ('" + sig.name +
                "'): its result would carry no derivatives; write the struct through a pointer parameter");
      break;
    default:
      break;
  }
  sig.resultText = function.resultText;
  for (const Parameter& decl : function.params) {
    try {
      sig.params.push_back(readParam(decl, source, sig.name));
    } catch (const ChainFailure& r) {
      // The parameter keeps its place in the list with the default kind Passive, so that params
      // still matches function.params index by index. The loop then goes on, and a later failure
      // does not replace the problem already kept.
      Param p;
      p.decl = decl.decl;
      p.name = decl.name;
      p.offset = decl.offset;
      p.passiveText = passiveText(decl, source);
      sig.params.push_back(p);
      if (!sig.hasProblem) {
        sig.hasProblem = true;
        sig.problem = r;
      }
    }
  }
  sig.bodyBegin = function.body.begin;
  sig.bodyEnd = function.body.end;
  return sig;
}

// Parameters are appended to out, so it must come in with an empty list, and after a false result
// it may be half filled and must not be used. A prototype "double g(double, int, const double *)"
// gives "1" as Scalar, "2" as Passive and "3" as Pointer with constPointee set.
bool suppliedSignature(const Decl& function, Signature& out) {
  // Without a prototype the parameter types are not known, so no call of a derivative version
  // could be matched to them.
  if (!function.prototyped) return false;
  if (function.resultType != TypeClass::Double && function.resultType != TypeClass::Other) return false;
  out.name = function.name;
  out.returnsDouble = function.resultType == TypeClass::Double;
  out.resultPrecision = function.resultPrecision;
  for (std::size_t i = 0; i < function.parameters.size(); ++i) {
    const Decl::Parameter& d = function.parameters[i];
    Param p;
    p.name = std::to_string(i + 1);
    p.precision = d.precision;
    if (d.type == TypeClass::Double) {
      p.kind = ParamKind::Scalar;
    } else if (d.type == TypeClass::PointerToDouble) {
      p.kind = ParamKind::Pointer;
      p.constPointee = d.constPointee;
    } else if (d.type != TypeClass::Other && d.type != TypeClass::Record) {
      return false;
    }
    out.params.push_back(p);
  }
  return out.hasDoubles();
}

// Each active parameter is followed directly by its derivative parameter, and the one for the
// result comes last. seedNames is indexed like sig.params, so it needs an entry for passive
// parameters too, though those are not read.
std::string derivativeHeader(const Signature& sig, const std::vector<std::string>& seedNames,
                             const std::string& returnName, bool reverse) {
  std::string h = sig.isStatic ? "static " : "";
  h += sig.returnsDouble ? cTypeName(sig.resultPrecision) : sig.resultText;
  h += ' ';
  h += sig.derivativeName;
  h += '(';
  bool first = true;
  auto add = [&](const std::string& text) {
    if (!first) h += ", ";
    first = false;
    h += text;
  };
  for (std::size_t i = 0; i < sig.params.size(); ++i) {
    const Param& p = sig.params[i];
    switch (p.kind) {
      case ParamKind::Passive:
        add(p.passiveText);
        break;
      case ParamKind::Scalar: {
        const std::string type = cTypeName(p.precision);
        add((p.constValue ? "const " : "") + type + " " + p.name);
        // The direction of the data decides the const: forward mode reads the seed of x, giving
        // "double x, const double *d_x", and reverse mode writes its adjoint, giving "double x,
        // double *x_b".
        add((reverse ? "" : "const ") + type + " *" + seedNames[i]);
        break;
      }
      case ParamKind::Pointer: {
        std::string base = (p.constPointee ? "const " : "") + std::string(cTypeName(p.precision)) + " *";
        add(base + p.name);
        // Forward mode gives the derivative array the constness of the array itself. In reverse
        // mode the adjoint of a "const double *a" must still be writable, so the const is dropped
        // from it only.
        add((reverse ? std::string(cTypeName(p.precision)) + " *" : base) + seedNames[i]);
        break;
      }
      case ParamKind::Struct:
        add(p.passiveText);
        add((p.byValue ? "const " : "") + p.derivativeType + " *" + seedNames[i]);
        break;
    }
  }
  const std::string result = cTypeName(sig.resultPrecision);
  // Here the const is the other way round: forward mode writes the derivative of the result,
  // reverse mode reads it as the seed.
  if (sig.returnsDouble) add((reverse ? "const " : "") + result + " *" + returnName);
  // Nothing was added, so the list is written as "(void)"; in C, empty parentheses need not
  // declare a prototype.
  if (first) h += "void";
  h += ')';
  return h;
}

}  // namespace cfront
