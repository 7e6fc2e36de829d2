// A plan (plan.h) kept in a file, so that zel2c can take the plan c2zel
// made instead of parsing SOURCE with Clang a second time.
//
// The file names its format on its first line, "cfront-plan 1", then holds
// the hash of the source the plan was made from, the options it was made
// with (functions, parser arguments) and every field of the plan but the
// source's bytes and path (the reader has the source) and the statements'
// texts (they are in STATEMENTS.zel; zel2c needs only their number), as
// numbers in seven-bit groups and length-prefixed byte strings, and ends
// with a 64-bit checksum of everything before it (FNV-1a over 64-bit
// words, then the byte count). A file is used only when all of it reads
// back whole and it belongs to the same source and options; any other file
// (damaged, cut off, another version, another source or other options) is
// "not usable", with the reason, and never read past its end.
#pragma once

#include <string>

#include "cfront/make_plan.h"
#include "cfront/plan.h"

namespace cfront {

// The first line of a plan file, without its newline.
constexpr const char* PLAN_FILE_FORMAT = "cfront-plan 1";

// What a plan file must have been made for: the source's hash
// (sourceHash of its bytes) and the options.
struct PlanKey {
  std::string sourceHash;
  Options options;
};

// The bytes of the plan file of plan, made from a source with the key's hash
// and options.
std::string encodePlan(const Plan& plan, const PlanKey& key);

// Fills plan from bytes when they are a whole plan file made for key, all
// but plan.source and plan.sourcePath (left empty, for the caller to set)
// and the statements' texts (plan.statements has as many empty strings);
// otherwise leaves plan empty, says why in reason and returns false.
bool decodePlan(const std::string& bytes, const PlanKey& key, Plan& plan, std::string& reason);

// Writes the plan file whole or not at all (zel/support/whole_file.h). On
// failure says why in problem ("cannot write PATH: ...") and returns false.
bool writePlanFile(const std::string& path, const Plan& plan, const PlanKey& key, std::string& problem);

// decodePlan of the file's bytes; a file that cannot be read is not usable.
bool readPlanFile(const std::string& path, const PlanKey& key, Plan& plan, std::string& reason);

}  // namespace cfront
