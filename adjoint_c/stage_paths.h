// Where adjoint-c finds the programs it runs and the run-time header.
//
// An installed adjoint-c runs the c2zel, adjoint, zel2c and zelcheck
// installed beside it, in the same folder, and finds ad_adj.h (for --check)
// in the include folder beside that bin folder (../include). The adjoint-c of a build tree runs the programs of
// that build tree, whose paths are compiled in (ADJOINT_C_BUILD_PATH and the
// stages' ADJOINT_C_*_BUILD_PATH): it is the build tree's own program when
// its executable is the one at ADJOINT_C_BUILD_PATH. Any other copy is taken
// as installed, so it never runs programs of a build tree that may be stale.
#pragma once

#include <string>

namespace adjoint_c {

struct StagePaths {
  std::string c2zel;
  std::string adjoint;
  std::string zel2c;
  std::string zelcheck;        // run by --check to find a wrong block
  std::string runtimeInclude;  // the folder of ad_adj.h, for --check's compiler
};

// argv0 is used only when the system cannot name the running executable.
StagePaths findStages(const char* argv0);

}  // namespace adjoint_c
