// makePlan (make_plan.h): parse, report the parser's errors, pick the
// functions, choose the derivative names, walk the bodies, write the
// preamble. A refused construct stops the plan with one error line.
//
// The parser runs in Clang's default C dialect (GNU C17 for Clang 14) with
// "-x c", so that a file is read as C whatever its name, with the -I and -D
// arguments in the order given.
#include "cfront/make_plan.h"

#include <clang-c/Index.h>

#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include <zel/support/whole_file.h>
#include "cfront/body_walker.h"
#include "cfront/c_text.h"
#include "cfront/chain_failure.h"
#include "cfront/clang_util.h"
#include "cfront/preamble.h"
#include "cfront/signature.h"

namespace cfront {
namespace {

// Owns the index and the translation unit.
struct Parsed {
  CXIndex index = nullptr;
  CXTranslationUnit tu = nullptr;
  ~Parsed() {
    if (tu) clang_disposeTranslationUnit(tu);
    if (index) clang_disposeIndex(index);
  }
};

bool parse(const std::string& path, const Options& options, Parsed& parsed, std::ostream& errors) {
  std::vector<const char*> args = {"-x", "c"};
  for (const std::string& a : options.parserArgs) args.push_back(a.c_str());
  parsed.index = clang_createIndex(0, 0);
  CXErrorCode code = clang_parseTranslationUnit2(parsed.index, path.c_str(), args.data(), static_cast<int>(args.size()),
                                                 nullptr, 0, CXTranslationUnit_DetailedPreprocessingRecord,
                                                 &parsed.tu);
  if (code != CXError_Success || !parsed.tu) {
    errors << path << ": error: the C parser could not read the file\n";
    return false;
  }
  bool failed = false;
  unsigned n = clang_getNumDiagnostics(parsed.tu);
  for (unsigned i = 0; i < n; ++i) {
    CXDiagnostic d = clang_getDiagnostic(parsed.tu, i);
    CXDiagnosticSeverity s = clang_getDiagnosticSeverity(d);
    if (s == CXDiagnostic_Error || s == CXDiagnostic_Fatal) {
      errors << take(clang_formatDiagnostic(d, CXDiagnostic_DisplaySourceLocation | CXDiagnostic_DisplayColumn))
             << "\n";
      failed = true;
    }
    clang_disposeDiagnostic(d);
  }
  return !failed;
}

CXChildVisitResult collectCalls(CXCursor c, CXCursor, CXClientData data) {
  if (clang_getCursorKind(c) == CXCursor_CallExpr) {
    CXCursor f = calleeOf(c);
    if (!clang_Cursor_isNull(f)) static_cast<std::vector<CXCursor>*>(data)->push_back(f);
  }
  return CXChildVisit_Recurse;
}

// The prefix of derivative names: d_, unless some identifier of the file
// is d_ followed by another identifier of the file, by "return" or by a
// name that begins with ad_; then dd_, ddd_, ...
std::string choosePrefix(const std::string& source) {
  std::unordered_set<std::string> words = identifiersOf(source);
  for (std::string prefix = "d_";; prefix.insert(0, "d")) {
    bool clash = false;
    for (const std::string& w : words) {
      if (w.size() <= prefix.size() || w.compare(0, prefix.size(), prefix) != 0) continue;
      std::string rest = w.substr(prefix.size());
      if (rest == "return" || rest.compare(0, 3, "ad_") == 0 || words.count(rest)) {
        clash = true;
        break;
      }
    }
    if (!clash) return prefix;
  }
}

void checkReservedTop(CXCursor c) {
  CXCursorKind k = clang_getCursorKind(c);
  if (k != CXCursor_FunctionDecl && k != CXCursor_VarDecl && k != CXCursor_TypedefDecl &&
      k != CXCursor_MacroDefinition && k != CXCursor_StructDecl && k != CXCursor_UnionDecl && k != CXCursor_EnumDecl)
    return;
  std::string name = take(clang_getCursorSpelling(c));
  if (name.compare(0, 3, "ad_") == 0)
    refuse(offsetOf(c), "the name '" + name + "' begins with ad_, which is reserved for the run-time library and the "
                        "generated names");
}

// A refusal as the line Clang's own diagnostics have: placed in the file,
// it names no program.
void report(const std::string& path, const std::string& source, const ChainFailure& failure, std::ostream& errors) {
  errors << failureLine("", placedIn(failure, path, source)) << "\n";
}

}  // namespace

bool makePlan(const std::string& sourcePath, const Options& options, Plan& plan, std::ostream& errors) {
  plan = Plan();
  plan.sourcePath = sourcePath;
  std::string problem;
  if (!zel::readWholeFile(sourcePath, plan.source, problem)) {
    errors << sourcePath << ": error: cannot read the file\n";
    return false;
  }
  Parsed parsed;
  if (!parse(sourcePath, options, parsed, errors)) return false;

  FileState file(plan.source, plan.statements);
  try {
    // The functions defined in the main file, in source order.
    std::vector<Signature> all;
    for (CXCursor c : children(clang_getTranslationUnitCursor(parsed.tu))) {
      if (!clang_Location_isFromMainFile(clang_getCursorLocation(c))) continue;
      checkReservedTop(c);
      if (clang_getCursorKind(c) == CXCursor_FunctionDecl && clang_isCursorDefinition(c))
        all.push_back(readSignature(c, plan.source));
    }
    std::vector<bool> chosen(all.size(), false);
    std::vector<std::size_t> work;
    if (options.functions.empty()) {
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].hasDoubles()) chosen[i] = true;
    } else {
      for (const std::string& name : options.functions) {
        std::size_t i = 0;
        while (i < all.size() && all[i].name != name) ++i;
        if (i == all.size()) {
          errors << sourcePath << ": error: no function '" << name << "' is defined in this file\n";
          return false;
        }
        if (!all[i].hasDoubles())
          refuse(offsetOf(all[i].definition), "the function '" + name + "' has no double parameter or result: "
                                                                         "there is nothing to differentiate");
        if (!chosen[i]) {
          chosen[i] = true;
          work.push_back(i);
        }
      }
      // And every function of the file with doubles in its signature that
      // those call, to the end.
      std::unordered_map<unsigned, std::vector<std::size_t>> byHash;
      for (std::size_t i = 0; i < all.size(); ++i)
        byHash[clang_hashCursor(clang_getCanonicalCursor(all[i].definition))].push_back(i);
      while (!work.empty()) {
        std::size_t i = work.back();
        work.pop_back();
        std::vector<CXCursor> calls;
        clang_visitChildren(all[i].definition, collectCalls, &calls);
        for (CXCursor f : calls) {
          auto it = byHash.find(clang_hashCursor(f));
          if (it == byHash.end()) continue;
          for (std::size_t j : it->second) {
            if (chosen[j] || !all[j].hasDoubles()) continue;
            if (!clang_equalCursors(clang_getCanonicalCursor(all[j].definition), f)) continue;
            chosen[j] = true;
            work.push_back(j);
          }
        }
      }
    }
    file.derivPrefix = choosePrefix(plan.source);
    // The names declared at file scope (headers included), which an F_d
    // must not meet.
    std::unordered_set<std::string> identifiers;
    for (CXCursor c : children(clang_getTranslationUnitCursor(parsed.tu))) {
      CXCursorKind k = clang_getCursorKind(c);
      if (k == CXCursor_InclusionDirective || k == CXCursor_MacroExpansion) continue;
      identifiers.insert(take(clang_getCursorSpelling(c)));
      if (k == CXCursor_EnumDecl)
        for (CXCursor e : children(c)) identifiers.insert(take(clang_getCursorSpelling(e)));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!chosen[i]) continue;
      if (all[i].hasProblem) throw all[i].problem;
      if (identifiers.count(all[i].name + "_d"))
        refuse(offsetOf(all[i].definition), "the name of the derivative function, '" + all[i].name +
                                                "_d', is already declared");
      file.differentiated.emplace(clang_hashCursor(clang_getCanonicalCursor(all[i].definition)),
                                  file.signatures.size());
      file.signatures.push_back(all[i]);
    }
    for (const Signature& sig : file.signatures) {
      plan.functions.emplace_back();
      walkFunction(file, sig, plan.functions.back());
    }
    plan.preamble = makePreamble(parsed.tu, file, options.parserArgs, plan.functions);
  } catch (const ChainFailure& failure) {
    report(sourcePath, plan.source, failure, errors);
    plan = Plan();
    return false;
  }
  return true;
}

}  // namespace cfront
