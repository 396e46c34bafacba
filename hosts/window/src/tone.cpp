#include "tone.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace window {

namespace {

// A quarter of full scale: a beep, not a blast.
constexpr int16_t kAmplitude = 8000;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Whether there is a sound server or card to try: without one, opening the
// sound library only fills the terminal with its complaints.
bool SoundDeviceLikely() {
  if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    std::string dir(runtime);
    if (Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0")) return true;
  }
  return Exists("/dev/snd");
}

}  // namespace

Tone::~Tone() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Tone::Play(uint32_t hz) {
  hz_.store(hz);
  if (hz != 0 && !tried_) {
    tried_ = true;
    audio_initialised_ = SoundDeviceLikely() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio_initialised_) {
      SDL_AudioSpec want{}, have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      want.callback = &Tone::Fill;
      want.userdata = this;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      sample_rate_ = have.freq;
    }
  }
  // A paused device costs nothing while the speaker is silent.
  if (device_ != 0) SDL_PauseAudioDevice(device_, hz == 0 ? 1 : 0);
}

void Tone::Fill(void* self, Uint8* stream, int length) {
  Tone& t = *static_cast<Tone*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  int samples = length / int(sizeof(int16_t));
  uint32_t hz = t.hz_.load();
  double step = t.sample_rate_ > 0 ? double(hz) / t.sample_rate_ : 0;
  for (int i = 0; i < samples; ++i) {
    out[i] = hz == 0 ? 0 : t.phase_ < 0.5 ? kAmplitude : int16_t(-kAmplitude);
    t.phase_ += step;
    t.phase_ -= std::floor(t.phase_);
  }
}

}  // namespace window
