// An entry of the math table made in a constant: complete, it builds;
// built with INCOMPLETE, atan2 lacks its second partial and the build
// stops at this entry (tests/c2zel/CMakeLists.txt compiles both).
#include "cfront/intrinsics.h"

#ifdef INCOMPLETE
constexpr cfront::Intrinsic ATAN2{"atan2", 2, "{y} / ({x} * {x} + {y} * {y})"};
#else
constexpr cfront::Intrinsic ATAN2{"atan2", 2, "{y} / ({x} * {x} + {y} * {y})", "-{x} / ({x} * {x} + {y} * {y})"};
#endif
