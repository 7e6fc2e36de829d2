// The one kind of failure zel2c reports.
//
// Every check of the program throws an Error with the text of its one-line
// message; the program prints it after "zel2c: " and exits with status 1,
// before any output file is written. A message that belongs to a place in
// GENERATED is made whole (file, line, block) by the part that knows it.
#pragma once

#include <stdexcept>
#include <string>

namespace zel2c {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zel2c
