// The whole run of zel2c: GENERATED's blocks into SOURCE's bodies.
//
// It reads GENERATED (return bindings, blocks) and the plan c2zel wrote to
// the plan file (on a thread of its own while the blocks of GENERATED are
// checked), checks that SOURCE is the file the plan was made from (its
// hash) and that GENERATED was made from the plan's statements (the key of
// the plan, which c2zel binds beside them), checks that there is one block
// per statement, prints every block into its place and writes OUTPUT only
// when all of that succeeded.
#pragma once

#include <string>

namespace zel2c {

struct Paths {
  std::string source;     // SOURCE.c
  std::string generated;  // GENERATED.zel
  std::string output;     // OUTPUT.c
  std::string plan;       // --plan FILE: c2zel's plan of SOURCE
};

// Throws ChainFailure for every fault, a plan file that cannot be used among them
// (missing, damaged, of another version, made from another source or for
// other statements). The blocks are printed by up to threads threads side
// by side (0: as many as the machine and the number of blocks make worth
// it, at most 8); the output is the same for every number.
void translate(const Paths& paths, int threads = 0);

// The same run in memory: the bytes of SOURCE, GENERATED and the plan file
// in, OUTPUT's text out; names gives the paths the messages name (its
// output is not used). Throws as translate does.
std::string translateText(const Paths& names, const std::string& source, std::string generatedText,
                          const std::string& planBytes, int threads = 0);

}  // namespace zel2c
