// A walker file that includes the module layer beside it, in quotes: refused.
#include "zel/walker/rule.h"
  #  include "zel/module/module.h"
