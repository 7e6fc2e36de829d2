// A plan (plan.h) kept in a file: what c2zel hands zel2c, which puts the
// generator's blocks into SOURCE by it and has no C parser of its own.
//
// The file names its format on its first line, "cfront-plan 4", then holds
// the key of the plan (the hash of the source it was made from and the
// options it was made with: functions, parser arguments) and every field of
// the plan but the source's bytes and path (the reader has the source) and
// the statements' texts (they are in STATEMENTS.zel; zel2c needs only their
// number; their offsets in the source are kept, for adjoint-c's messages), as numbers in seven-bit groups and length-prefixed byte strings,
// and ends with a 64-bit checksum of everything before it (FNV-1a over
// 64-bit words, then the byte count). A file is read only when all of it
// reads back whole; any other file (damaged, cut off, another version) is
// "not usable", with the reason, and never read past its end. Whether the
// key is the one wanted is the reader's question: zel2c compares its source
// hash with SOURCE's and its hash (planKeyHash) with the binding c2zel put
// beside the statements.
#pragma once

#include <string>

#include "cfront/plan.h"
#include "cfront/plan_options.h"

namespace cfront {

// The first line of a plan file, without its newline.
constexpr const char* PLAN_FILE_FORMAT = "cfront-plan 4";

// What a plan was made for: the source's hash (sourceHash of its bytes) and
// the options.
struct PlanKey {
  std::string sourceHash;
  Options options;
};

// 16 lower-case hex digits that name the key: the hash of the key as a plan
// file holds it. c2zel binds it beside its statements (PLAN_KEY_BINDING,
// cfront/chain_bindings.h).
std::string planKeyHash(const PlanKey& key);

// The bytes of the plan file of plan, made from a source with the key's hash
// and options.
std::string encodePlan(const Plan& plan, const PlanKey& key);

// The bytes of a plan file around body, the encoded key and plan: the
// format's line before it, the checksum after it. A fuzz target makes its
// inputs into files the checksum lets through with it.
std::string sealedPlanFile(const std::string& body);

// Fills plan and key from bytes when they are a whole plan file: all of the
// plan but plan.source and plan.sourcePath (left empty, for the caller to
// set) and the statements' texts (plan.statements has as many empty
// strings). Otherwise leaves plan and key empty, says why in reason and
// returns false.
bool decodePlan(const std::string& bytes, Plan& plan, PlanKey& key, std::string& reason);

// Writes the plan file whole or not at all (zel/support/whole_file.h). On
// failure says why in problem ("cannot write PATH: ...") and returns false.
bool writePlanFile(const std::string& path, const Plan& plan, const PlanKey& key, std::string& problem);

// decodePlan of the file's bytes; a file that cannot be read is not usable.
bool readPlanFile(const std::string& path, Plan& plan, PlanKey& key, std::string& reason);

}  // namespace cfront
