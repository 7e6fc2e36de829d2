// An object header that reaches up into the tree layer: refused.
#pragma once

#include <zel/tree/node.h>
