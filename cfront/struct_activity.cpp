// The active members of a struct and its derivative struct
// (struct_activity.h).
#include "cfront/struct_activity.h"

namespace cfront {

// Decides which struct members carry derivatives and writes the C text of the matching derivative
// struct. isActiveMember and hasActiveMembers call each other to descend into nested structs, and
// the other tests build on them. The definition and the zero initialiser both filter with
// isActiveMember in field order, which keeps their members in step.
bool isActiveMember(const Record::Field& m) {
  switch (m.type) {
    case TypeClass::Double:
    case TypeClass::PointerToDouble:
      return true;
    case TypeClass::DoubleArray:
      return m.arraySize > 0;
    default:
      // A struct member needs a name for its derivative struct.
      return m.record && !m.record->isUnion && !m.record->name.empty() && hasActiveMembers(*m.record) &&
             (!m.recordArray || m.arraySize > 0);
  }
}

bool hasActiveMembers(const Record& record) {
  for (const Record::Field& m : record.fields)
    if (isActiveMember(m)) return true;
  return false;
}

bool isActiveStruct(const Record* record, bool constObject) {
  return record && !record->isUnion && !constObject && hasActiveMembers(*record);
}

namespace {

// This is wider than hasActiveMembers: it also looks into unions and unnamed structs and counts
// floats, complex values and multidimensional arrays.
bool holdsFloating(const Record& record) {
  for (const Record::Field& m : record.fields) {
    switch (m.type) {
      case TypeClass::Double:
      case TypeClass::Float:
      case TypeClass::PointerToDouble:
      case TypeClass::PointerToFloat:
      case TypeClass::DoubleArray:
      case TypeClass::DoubleArrayMulti:
      case TypeClass::DoubleArrayVariable:
      case TypeClass::Complex:
        return true;
      default:
        if (m.record && holdsFloating(*m.record)) return true;
    }
  }
  return false;
}

}  // namespace

bool isPassiveData(const Record* record, bool constObject) {
  return record && (constObject || !holdsFloating(*record));
}

std::string derivativeStructName(const std::string& prefix, const Record& record) {
  return "struct " + prefix + record.name;
}

// A nested struct is held by value, so its own derivative struct must be defined earlier in the
// output.
std::string derivativeStructDefinition(const std::string& prefix, const Record& record) {
  std::string out = derivativeStructName(prefix, record) + " {";
  for (const Record::Field& m : record.fields) {
    if (!isActiveMember(m)) continue;
    out += " ";
    if (m.type == TypeClass::Double) {
      out += "double " + m.name + "[ad_GRAD_MAX];";
    } else if (m.type == TypeClass::DoubleArray) {
      out += "double " + m.name + "[" + std::to_string(m.arraySize) + " * ad_GRAD_MAX];";
    } else if (m.type == TypeClass::PointerToDouble) {
      // A pointer member stays a single pointer, with no ad_GRAD_MAX, and keeps the const of its
      // pointee.
      out += (m.constPointee ? "const double *" : "double *") + m.name + ";";
    } else {
      out += derivativeStructName(prefix, *m.record) + " " + m.name;
      if (m.recordArray) out += "[" + std::to_string(m.arraySize) + "]";
      out += ";";
    }
  }
  return out + " };\n";
}

// For members double k, double y[3], double *x and int n the result is "{{0}, {0}, 0}", with
// nothing for n. An array of structs gets braces for its first element only, as C sets the
// remaining elements to zero.
std::string derivativeStructZero(const Record& record) {
  std::string out = "{";
  for (const Record::Field& m : record.fields) {
    if (!isActiveMember(m)) continue;
    if (out.size() > 1) out += ", ";
    if (m.type == TypeClass::PointerToDouble) out += "0";
    else if (!m.record) out += "{0}";
    else out += m.recordArray ? "{" + derivativeStructZero(*m.record) + "}" : derivativeStructZero(*m.record);
  }
  return out + "}";
}

}  // namespace cfront
