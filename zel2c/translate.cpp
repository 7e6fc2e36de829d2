// The run of zel2c; see translate.h.
#include "translate.h"

#include <zel/arena.h>

#include "block_printer.h"
#include "cfront/chain_bindings.h"
#include "cfront/make_plan.h"
#include "file_bytes.h"
#include "generated_file.h"
#include "output_file.h"
#include "output_text.h"
#include "return_bindings.h"
#include "zel2c_error.h"

namespace zel2c {

namespace {

// A block's tree goes with its arena; it is freed node by node only where
// there is none (under AddressSanitizer), so that the sanitizer sees it go.
struct BlockTree {
  ZEL* tree;
  ~BlockTree() {
    if (!zel::arenaInUse()) tree->tfree();
  }
};

// The blocks of GENERATED, parsed, printed and freed one at a time, each in
// a statement arena of the library that takes its nodes all at once when
// the block is done; a fault in one is reported with its place in GENERATED.
class GeneratedBlocks : public BlockSource {
 public:
  GeneratedBlocks(GeneratedFile& file, BlockPrinter& printer) : file_(file), printer_(printer) {}

  void appendBlock(std::size_t statement, const cfront::Function& function, const std::string& indent,
                   std::string& out) override {
    zel::StatementArena arena;
    BlockTree block{file_.parseBlock(statement)};
    try {
      printer_.print(block.tree, function.names, indent, out);
    } catch (const Error& error) {
      throw Error(file_.path() + ":" + std::to_string(file_.lineOfBlock(statement)) + ": block " +
                  std::to_string(statement + 1) + " (in " + function.name + "): " + error.what());
    }
  }

 private:
  GeneratedFile& file_;
  BlockPrinter& printer_;
};

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool translate(const Paths& paths, std::ostream& errors) {
  GeneratedFile generated(paths.generated);
  ReturnBindings bindings;
  try {
    bindings = readReturnBindings(generated.bindings());
  } catch (const Error& error) {
    throw Error(paths.generated + ": " + error.what());
  }

  const std::string source = readWholeFile(paths.source);
  const std::string hash = cfront::sourceHash(source);
  if (hash != bindings.sourceHash)
    throw Error(paths.source + " is not the file c2zel read for " + paths.generated + " (its hash is " + hash +
                ", the bindings say " + bindings.sourceHash + "): run c2zel and adjoint on it again");

  cfront::Options options;
  options.functions = bindings.functions;
  options.parserArgs = bindings.parserArgs;
  cfront::Plan plan;
  if (!cfront::makePlan(paths.source, options, plan, errors)) return false;
  if (plan.source != source) throw Error(paths.source + " changed while zel2c read it");
  if (generated.blockCount() != plan.statements.size())
    throw Error(paths.generated + " has " + std::to_string(generated.blockCount()) + " blocks for the " +
                std::to_string(plan.statements.size()) + " statements c2zel takes from " + paths.source +
                " (the generator leaves out a statement it rejects: see its messages)");

  BlockPrinter printer(bindings);
  GeneratedBlocks blocks(generated, printer);
  OutputHead head{baseName(paths.source), bindings.gradMax, bindings.header};
  std::string text;
  try {
    writeOutputText(plan, head, blocks, text);
  } catch (const Error& error) {
    std::string message = error.what();
    if (message.compare(0, paths.generated.size(), paths.generated) == 0) throw;
    throw Error(paths.source + ": " + message);
  }
  writeWholeFile(paths.output, text);
  return true;
}

}  // namespace zel2c
