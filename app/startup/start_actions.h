#pragma once

// What a start that creates no window does before the process ends.

#include "app/startup/start_decision.h"

namespace orvena {

// Hands the decision's message to the running instance (nothing happens when
// none answers), then removes the autostart entry when the decision asks
// for it. Nothing is reported. Needs no event loop.
void CarryOutStartDecision(const TStartDecision& decision);

} // namespace orvena
