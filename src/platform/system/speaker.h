// The single voice that plays sound effects: a new sound cuts the one playing.
#pragma once

#include "platform/assets/assets.h"

namespace tilegrove {

class Speaker {
 public:
  virtual ~Speaker() = default;

  virtual void Play(const Sound& sound) = 0;
  virtual void SetMuted(bool muted) = 0;
};

}  // namespace tilegrove
