// The error of the front end for a construct it refuses: where (a byte
// offset in the main file) and what, as the text after "error: ". It is
// thrown where the construct is met and reported once, by makePlan.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace cfront {

struct Refusal {
  std::size_t offset;
  std::string text;
};

[[noreturn]] inline void refuse(std::size_t offset, std::string text) { throw Refusal{offset, std::move(text)}; }

}  // namespace cfront
