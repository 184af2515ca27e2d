/*
 * Adds each fighter's head transform to the other's tracking list. Entries accumulate, so a second
 * call would add duplicates.
 */
#include "fighter/body/BK_Dependencies.h"

#include "fighter/body/BK_Player.h"
#include "fighter/control/BK_Controller.h"

namespace bk {

void trackEachOther(BK_Dependencies& a, BK_Dependencies& b) {
    a.controller->headTrackContainer.push_back(&b.player->headPhysics->transform());
    b.controller->headTrackContainer.push_back(&a.player->headPhysics->transform());
}

} // namespace bk
