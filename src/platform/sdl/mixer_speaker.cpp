#include "platform/sdl/mixer_speaker.h"

namespace tilegrove::sdl {
namespace {

constexpr int kChannel = 0;
constexpr int kSampleRate = 44100;
// The mixer wakes once for each buffer, even in silence, and that is all that a still screen costs.
constexpr int kBufferSamples = 2048;

}  // namespace

MixerSpeaker::~MixerSpeaker() {
  decoded_.clear();
  if (open_) Mix_CloseAudio();
}

void MixerSpeaker::Open() {
  if (!audio_.emplace(SDL_INIT_AUDIO).IsRunning()) return;
  const QuietProbe quiet;
  open_ = Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, /*channels=*/2, kBufferSamples) == 0;
  if (open_) Mix_AllocateChannels(1);
}

void MixerSpeaker::Play(const Sound& sound) {
  if (!open_ || muted_) return;
  auto& chunk = decoded_[&sound];
  if (!chunk) chunk.reset(Mix_LoadWAV_RW(StreamOver(sound.wav).get(), /*freesrc=*/0));
  if (chunk) Mix_PlayChannel(kChannel, chunk.get(), /*loops=*/0);
}

void MixerSpeaker::SetMuted(bool muted) {
  muted_ = muted;
  if (open_ && muted) Mix_HaltChannel(kChannel);
}

}  // namespace tilegrove::sdl
