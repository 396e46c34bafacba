#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace window {

// The speaker as a square wave on the sound device. The device is opened at
// the first tone; without one the program runs silently.
class Tone {
 public:
  Tone() = default;
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;
  ~Tone();

  void Play(uint32_t hz);

 private:
  static void Fill(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  bool audio_initialised_ = false;
  int sample_rate_ = 0;
  std::atomic<uint32_t> hz_{0};
  double phase_ = 0;  // of the wave, in cycles (audio thread only)
};

}  // namespace window
