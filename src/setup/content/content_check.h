// Finds what only building the screens can: a missing picture, sound or text, or a slot of the map
// without level data.
#pragma once

#include "setup/content/content.h"

namespace tilegrove {

// Needs no window and touches no saved data. Throws `AssetError`.
void CheckContent(const Content& content);

}  // namespace tilegrove
