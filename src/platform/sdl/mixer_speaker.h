// Plays sounds through SDL_mixer, or stays silent where there is no sound device.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <optional>

#include "platform/sdl/handles.h"
#include "platform/system/speaker.h"

namespace tilegrove::sdl {

class MixerSpeaker final : public Speaker {
 public:
  MixerSpeaker() = default;
  ~MixerSpeaker() override;

  // Apart from construction, because finding a device is slow and can wait for the first frame.
  void Open();

  void Play(const Sound& sound) override;
  void SetMuted(bool muted) override;

 private:
  std::optional<Subsystem> audio_;
  std::map<const Sound*, std::unique_ptr<Mix_Chunk, Deleter<Mix_FreeChunk>>> decoded_;
  bool open_ = false;
  bool muted_ = false;
};

}  // namespace tilegrove::sdl
