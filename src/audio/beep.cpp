// The beep waveform: mono 16-bit at 44100 Hz, sample 0 silent, then
// trunc(sin(phase) * 16383.5) with the phase advanced by repeated addition,
// the last 441 samples (10 ms, or all of a shorter tone) faded linearly.
#include "audio/beep.h"

#include <algorithm>
#include <cmath>
#include <vector>

int64_t beep_sample_count(int32_t frequency, int32_t duration) {
    if (frequency <= 0 || duration <= 0) return 0;
    const double n = duration * 44100.0 / 1000.0;
    // Two bytes a frame side: the stereo result must stay within the mixer's bound.
    if (n * 4 > static_cast<double>(kMaxMixerBytes)) return 0;
    return static_cast<int64_t>(n);
}

std::unique_ptr<SoundBuffer> make_beep(int32_t frequency, int32_t duration) {
    const int64_t n = beep_sample_count(frequency, duration);
    if (n <= 0) return nullptr;
    std::vector<int16_t> mono(static_cast<size_t>(n));
    const double inc = frequency * 6.283185307179586 / 44100.0;
    double phase = inc;
    mono[0] = 0;
    for (int64_t i = 1; i < n; ++i, phase += inc) mono[i] = static_cast<int16_t>(std::sin(phase) * 16383.5);
    const int64_t fade = std::min<int64_t>(n, 441);
    for (int64_t b = 0; b < fade; ++b) {
        int16_t& s = mono[n - fade + b];
        s = static_cast<int16_t>((1.0 - static_cast<double>(b) / fade) * s);
    }

    // Mono samples as little-endian bytes for the conversion.
    std::vector<uint8_t> bytes(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(mono[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(mono[i]) >> 8) & 0xFF);
    }
    PcmSource source;
    source.data = bytes.data();
    source.byte_length = static_cast<uint32_t>(bytes.size());
    source.sample_rate = kMixerRate;
    source.channels = 1;
    source.bits_per_sample = 16;
    auto sound = convert_to_mixer_format(source);
    if (sound) sound->free_with_voice = true;
    return sound;
}
