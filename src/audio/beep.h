// Beep synthesis: a sine tone with a 10 ms fade-out, made into a sound in the
// mixer format. Plain C++, like the mixer.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/mixer.h"

// The beep's samples: sample count trunc(duration * 44.1), or 0 when the
// arguments give no samples or more than the mixer takes.
int64_t beep_sample_count(int32_t frequency, int32_t duration);

// The beep as a sound owned by its voice (free_with_voice set), or null when
// `beep_sample_count` is 0.
std::unique_ptr<SoundBuffer> make_beep(int32_t frequency, int32_t duration);
