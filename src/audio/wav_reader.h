// The RIFF/WAVE reader: uncompressed PCM, 8 or 16 bits, mono or stereo, any
// rate, converted to the mixer format. Plain C++, like the mixer.
#pragma once

#include <memory>

#include "audio/mixer.h"

// Largest data chunk accepted (100 MiB).
constexpr uint32_t kMaxWavDataBytes = 104857600;

// Reads and converts the file; null when it cannot be opened, read, parsed or
// converted.
std::unique_ptr<SoundBuffer> load_wav(const char* filename);
