// The header of --header (see header_file.h).
#include "header_file.h"

#include <cctype>

#include <zel/support/whole_file.h>
#include "cfront/chain_failure.h"

namespace adjoint_c {
namespace {

// KERNELS_D_H for .../kernels_d.h: the file's name in capitals, every
// other character '_', never starting with a digit.
std::string guardOf(const std::string& path) {
  // Only the part after the last slash counts, so the guard does not depend on the folder the
  // header is written to.
  const std::size_t slash = path.rfind('/');
  std::string guard;
  for (char c : path.substr(slash == std::string::npos ? 0 : slash + 1))
    guard += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
  // A macro's name cannot start with a digit: 2d.h would give 2D_H and becomes AD_2D_H. The same
  // prefix keeps the guard from being empty when the path ends in a slash.
  if (guard.empty() || std::isdigit(static_cast<unsigned char>(guard[0]))) guard = "AD_" + guard;
  return guard;
}

}  // namespace

std::string headerText(const cfront::Plan& plan, const std::string& headerPath, const std::string& outputName,
                       const std::string& gradMax) {
  const std::string guard = guardOf(headerPath);
  std::string text = "/* The derivative functions of " + plan.sourcePath + ", written by adjoint-c into " +
                     outputName + "\n * (derivative objects of ad_GRAD_MAX = " + gradMax + " components). */\n" +
                     "#ifndef " + guard + "\n#define " + guard + "\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  // Static functions are left out because other files cannot link to them.
  for (const cfront::Function& function : plan.functions)
    if (!function.isStatic()) text += function.header + ";\n";
  return text + "\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
}

// A failed write becomes a ChainFailure, which main prints and turns into status 1.
void writeHeader(const std::string& path, const std::string& text) {
  std::string problem;
  if (!zel::writeWholeFile(path, text, problem)) throw cfront::ChainFailure(problem);
}

}  // namespace adjoint_c
