// The plan of a C text, for the unit tests of the plan: the text is
// written to a file of its own, planned with cfront::makePlan as c2zel
// would, and the file removed; the errors the planning wrote come back
// with it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "cfront/make_plan.h"

struct Planned {
  bool ok = false;
  cfront::Plan plan;
  std::string errors;
};

inline Planned planOf(const std::string& text, cfront::Options options = {}) {
  char path[] = "/tmp/c2zel_plan_XXXXXX.c";
  int fd = mkstemps(path, 2);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  Planned p;
  std::ostringstream errors;
  p.ok = cfront::makePlan(path, options, p.plan, errors);
  p.errors = errors.str();
  unlink(path);
  return p;
}
