// The animations that the scene binds to parameters and entrances.
#pragma once

#include "platform/assets/assets.h"
#include "platform/scene/animator.h"

namespace tilegrove::clips {

Clip Rest();
Clip PopIn();
// For a pop-up: the whole fades in while its child 0, the sheet, grows into place.
Clip OpenSheet();
// Slides in, stays to be read, and slides away.
Clip HintVisit(Duration length);
Clip ScrollText();

Clip FadeDown();
Clip Swing();
Clip MaggotFlinch(const Image* look);
Clip MaggotLeave(const Image* look);
Clip ButterflyTakeOff();
Clip ButterflyLand();
Clip ButterflyCaught();

}  // namespace tilegrove::clips
