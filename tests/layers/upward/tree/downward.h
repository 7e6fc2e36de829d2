// A tree header that includes the layers beneath it: allowed.
#pragma once

#include <zel/object/object.h>
#include <zel/support/arena.h>
