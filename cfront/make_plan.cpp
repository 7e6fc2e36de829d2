// makePlan (make_plan.h): parse, report the parser's errors, pick the
// functions (differentiated_functions.h), walk the bodies, write the
// preamble. A refused construct stops the plan with one error line.
#include "cfront/make_plan.h"

#include <utility>

#include <zel/support/whole_file.h>
#include "cfront/c_ast/translation_unit.h"
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "cfront/differentiated_functions.h"
#include "cfront/preamble.h"
#include "cfront/walk/activity_analysis.h"
#include "cfront/walk/file_plan.h"
#include "cfront/walk/function_walk.h"

namespace cfront {
namespace {

// A refusal as the line Clang's own diagnostics have: placed in the file,
// it names no program.
void report(const std::string& path, const std::string& source, const ChainFailure& failure, std::ostream& errors) {
  errors << failureLine("", placedIn(failure, path, source)) << "\n";
}

// A function whose body reads none of its double parameters would have
// derivatives of 0 that look like results: its inputs are reached some
// way the chain does not follow. One that another derivative function
// calls is only a part of that one, and may be so.
void refuseConstantOutputs(const FilePlan& file, const std::vector<const Signature*>& readNoInput) {
  for (const Signature* sig : readNoInput)
    if (!file.calledDifferentiated.count(sig->definition->decl))
      refuse(sig->definition->offset,
             "'" + sig->name + "' reads none of its double parameters, so no output depends on them and its "
             "derivatives would all be 0: values reached through a struct or a call of a function the chain does "
             "not differentiate are not followed");
}

// The functions given --independent or --dependent get their activity
// analysed before any body is walked: a caller's walk needs their
// derivative signatures.
void analyseRequested(TranslationUnit& unit, const Options& options, FilePlan& file) {
  for (Signature& sig : file.signatures) {
    auto lists = options.activity.find(sig.name);
    if (lists == options.activity.end()) continue;
    file.analysed[sig.definition->decl] = analyseActivity(sig, unit.body(*sig.definition), lists->second);
  }
}

}  // namespace

bool makePlan(const std::string& sourcePath, const Options& options, Plan& plan, std::ostream& errors) {
  std::string source, problem;
  if (!zel::readWholeFile(sourcePath, source, problem)) {
    plan = Plan();
    plan.sourcePath = sourcePath;
    errors << sourcePath << ": error: cannot read the file\n";
    return false;
  }
  return makePlanOfText(sourcePath, std::move(source), options, plan, errors);
}

bool makePlanOfText(const std::string& sourcePath, std::string source, const Options& options, Plan& plan,
                    std::ostream& errors) {
  plan = Plan();
  plan.sourcePath = sourcePath;
  plan.source = std::move(source);
  TranslationUnit unit;
  if (!unit.parse(sourcePath, options.parserArgs, plan.source, errors)) return false;

  FilePlan file(plan.source, plan.statements, plan.statementOffsets);
  file.unit = &unit;
  file.reverse = options.reverse;
  file.skipped = unit.skipped();
  try {
    if (!chooseFunctions(unit, options, sourcePath, file, errors)) return false;
    analyseRequested(unit, options, file);
    std::vector<const Signature*> readNoInput;
    for (const Signature& sig : file.signatures) {
      plan.functions.emplace_back();
      if (!walkFunction(file, sig, unit.body(*sig.definition), plan.functions.back())) readNoInput.push_back(&sig);
      // A static F serves only the callers in this file, which call its taped version.
      if (file.reverse && !sig.isStatic) plan.functions.push_back(publicEntry(file, sig, plan.functions.back()));
    }
    refuseConstantOutputs(file, readNoInput);
    Preamble preamble = makePreamble(unit, file, options.parserArgs, plan.functions);
    plan.configuration = std::move(preamble.configuration);
    plan.preamble = std::move(preamble.text);
    plan.headers = unit.includedFiles();
  } catch (const ChainFailure& failure) {
    report(sourcePath, plan.source, failure, errors);
    plan = Plan();
    return false;
  }
  return true;
}

}  // namespace cfront
