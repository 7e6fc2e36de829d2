// The state of a file's walks (file_plan.h).
#include "cfront/walk/file_plan.h"

#include <utility>

#include "cfront/struct_activity.h"

namespace cfront {

// A function of this run wins over a supplied declaration; null when neither has it. The pointer
// into signatures holds only until that vector grows.
const Signature* FilePlan::differentiatedSignature(const Decl* function) const {
  if (!function) return nullptr;
  auto it = differentiated.find(function);
  if (it != differentiated.end()) return &signatures[it->second];
  auto other = supplied.find(function);
  return other == supplied.end() ? nullptr : &other->second;
}

void FilePlan::notePassiveCallee(const Decl* f) {
  // The set drops repeats, while the vector keeps the order of first use.
  if (passiveSeen_.insert(f).second) passiveCallees.push_back(f);
}

void FilePlan::noteGlobal(const Decl* v) {
  if (globalSeen_.insert(v).second) globalsUsed.push_back(v);
}

void FilePlan::noteDerivativeStruct(const Record& record) {
  // Marked before its members are visited, so a struct that leads back to itself ends the
  // recursion.
  if (!structSeen_.insert(&record).second) return;
  for (const Record::Field& m : record.fields)
    if (m.record && isActiveMember(m)) noteDerivativeStruct(*m.record);
  derivativeStructs.push_back(&record);
}

std::size_t FilePlan::addStatement(std::string zel, std::size_t at) {
  // Both vectors grow together, so the returned index finds a statement and its offset.
  statements.push_back(std::move(zel));
  statementOffsets.push_back(at);
  return statements.size() - 1;
}

}  // namespace cfront
