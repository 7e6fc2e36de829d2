// plan_dump SOURCE.c [c2zel options]: prints the plan c2zel makes of a
// file in a form a person reads: the macros that configure the system's
// headers (when there are any), the preamble, then each function's header
// and body with its edits applied, every block shown as <<k>> (its
// statement's index), then the statements and the name table. The plan
// tests compare this text with fixtures worked out by hand.
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "cfront/make_plan.h"

namespace {

void printFunction(const cfront::Plan& plan, const cfront::Function& f, std::ostream& out) {
  out << f.header << "\n";
  std::size_t at = f.bodyBegin;
  for (const cfront::Edit& e : f.edits) {
    out << plan.source.substr(at, e.begin - at);
    for (const cfront::Piece& p : e.pieces) {
      if (p.kind == cfront::Piece::Kind::Text)
        out << p.text;
      else
        out << "<<" << p.statement << ">>";
    }
    at = e.end;
  }
  out << plan.source.substr(at, f.bodyEnd - at) << "\n";
  for (const auto& n : f.names) out << "  " << n.first << " -> " << n.second.value << " | " << n.second.deriv << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: plan_dump SOURCE.c [--function NAME]... [-I DIR]... [-D NAME[=VALUE]]...\n";
    return 1;
  }
  // As in c2zel: libclang parses on this thread, set before any starts.
  setenv("LIBCLANG_NOTHREADS", "1", 1);
  cfront::Options options;
  for (int i = 2; i < argc; ++i) {
    std::string w = argv[i];
    if (w == "--function" && i + 1 < argc)
      options.functions.push_back(argv[++i]);
    else
      options.parserArgs.push_back(w);
  }
  cfront::Plan plan;
  std::ostringstream errors;
  if (!cfront::makePlan(argv[1], options, plan, errors)) {
    std::cerr << errors.str();
    return 1;
  }
  if (!plan.configuration.empty()) std::cout << "== configuration\n" << plan.configuration;
  std::cout << "== preamble\n" << plan.preamble;
  for (const cfront::Function& f : plan.functions) {
    std::cout << "== function " << f.name << "\n";
    printFunction(plan, f, std::cout);
  }
  std::cout << "== statements\n";
  for (std::size_t i = 0; i < plan.statements.size(); ++i) std::cout << i << ": " << plan.statements[i] << "\n";
  return 0;
}
