// The tape of reverse mode as C text for ad_adj.h: the slot and tape types
// and the routines that start, push, pop and free a tape, named by the
// routines' contract (runtime/routine_contract.h).
#pragma once

#include <string>

namespace ad_adj {

// The C text of the tape's part of ad_adj.h, to go before its closing
// #endif.
std::string tapeRoutines();

}  // namespace ad_adj
