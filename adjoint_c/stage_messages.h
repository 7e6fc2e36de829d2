// What the stages write to standard error, as adjoint-c passes it on once
// a stage has ended.
//
// Every line of the run names SOURCE or is adjoint-c's own. c2zel's lines
// name SOURCE already (Clang's diagnostics, the refusals) and pass as they
// are, but for its lines of running out of memory: those are the run's,
// not the source's, so they begin "adjoint-c: " as adjoint-c's own failures
// do. The generator's located lines name a line of STATEMENTS.zel, which
// goes with the work folder: each is said at the C statement whose ZEL
// statement that line holds (by the plan's offsets of the statements),
// "SOURCE:LINE:COL: error: TEXT", the place of c2zel's refusals (running
// out of memory again as the run's). So is a line of zel2c about a block
// it cannot write, which names GENERATED of the work folder (a fault of
// the chain, not of the source). A line that cannot be placed (no usable
// plan, a line that holds no statement) passes as it is.
#pragma once

#include <string>

#include "cfront/plan.h"

namespace adjoint_c {

// c2zel's standard error, which named source as its SOURCE.
std::string frontEndMessages(const std::string& text, const std::string& source);

// The generator's standard error, which named statements as its INPUT;
// plan: the plan c2zel wrote of source, null when it cannot be read.
std::string generatorMessages(const std::string& text, const std::string& statements, const std::string& source,
                              const cfront::Plan* plan);

// zel2c's standard error, which named generated as its GENERATED.
std::string backEndMessages(const std::string& text, const std::string& generated, const std::string& source,
                            const cfront::Plan* plan);

// Whether the generator's standard error has an error line: located, that
// is a statement left out (a warning leaves the output whole).
bool saysAStatementIsLeftOut(const std::string& text);

}  // namespace adjoint_c
