/*
 * Carries out a start decision; the send result is ignored, so the autostart entry goes even when
 * no instance answers.
 */
#include "app/startup/start_actions.h"

#include "app/startup/autostart.h"
#include "app/startup/instance_client.h"

namespace orvena {

void CarryOutStartDecision(const TStartDecision& decision) {
    if (decision.message)
        SendInstanceMessage(*decision.message);
    if (decision.removeAutostart)
        RemoveAutostart();
}

} // namespace orvena
