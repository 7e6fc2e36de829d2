// The folder of the intermediate files between the stages.
//
// By default a private temporary folder (mkdtemp under $TMPDIR or /tmp),
// removed with everything in it when adjoint-c ends, whether the chain
// succeeded or not. With --keep DIR it is DIR, made if missing, and kept;
// the files of an earlier run there are removed first, so that nothing in it
// is older than this run.
#pragma once

#include <string>

namespace adjoint_c {

class WorkFolder {
 public:
  // Makes the folder (keepDir empty: a temporary one); throws a
  // cfront::ChainFailure that says why it cannot.
  explicit WorkFolder(const std::string& keepDir);
  // Removes a temporary folder and what is in it (a kept one stays).
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // The path of a file in the folder.
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool temporary_ = false;
};

// The names of the files in the folder.
constexpr const char* STATEMENTS_FILE = "statements.zel";
constexpr const char* GENERATED_FILE = "generated.zel";
constexpr const char* PLAN_FILE = "plan.bin";  // c2zel's plan, for zel2c
constexpr const char* OUTPUT_FILE = "output.c";

}  // namespace adjoint_c
