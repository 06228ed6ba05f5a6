// The software mixer: sounds in the mixer format (16-bit stereo at 44100 Hz),
// the table of playing voices keyed by channel number, and the mixing routine
// that the audio device's callback runs. Plain C++: no SDL and no Python, so
// the benchmark under benchmarks/ links it on its own.
//
// Threads: `mix` runs on the audio thread; every other member that touches
// `channel_map` or a voice must be called with the audio device locked (the
// device part, audio.h, does that). `master_volume` is the one field read by
// the audio thread without the lock, hence atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

constexpr uint32_t kMixerRate = 44100;
constexpr int32_t kMaxVoices = 32;
constexpr int32_t kLastChannel = 32700;
constexpr size_t kBlockValues = 4096;  // one device buffer: 2048 stereo frames

// Converted sounds never exceed this many bytes: a WAV file at 1 Hz or a
// beep of hours would otherwise ask for terabytes.
constexpr uint64_t kMaxMixerBytes = uint64_t{1} << 30;

// PCM in the mixer format: interleaved signed 16-bit samples, left then right.
// Never written after creation, so voices on the audio thread share it.
struct SoundBuffer {
    std::vector<int16_t> data;
    uint32_t byte_length = 0;
    uint32_t sample_rate = kMixerRate;
    uint16_t channels = 2;
    uint16_t bits_per_sample = 16;
    bool free_with_voice = false;  // a beep: released together with its voice
};

// Decoded PCM as it comes from a file or the beep generator.
struct PcmSource {
    const uint8_t* data = nullptr;
    uint32_t byte_length = 0;
    uint32_t sample_rate = 0;
    uint16_t channels = 0;
    uint16_t bits_per_sample = 0;
};

struct Voice {
    const SoundBuffer* sound = nullptr;
    std::unique_ptr<SoundBuffer> owned;  // set when the sound is freed with the voice
    int32_t volume = 1000;
    int32_t repeat = 1;     // plays still to come, this one included; <= 0 loops forever
    uint32_t position = 0;  // byte offset of the next frame to mix
};

struct Mixer {
    std::map<int32_t, Voice> channel_map;
    int64_t next_channel = 1;
    std::atomic<int32_t> master_volume{1000};
    int32_t mix_buffer[kBlockValues] = {};

    // Adds a voice on the next free channel number (1..32700 in rotation) and
    // returns it, or -4 when 32 voices play already (then `owned` is dropped).
    int32_t start_voice(const SoundBuffer* sound, std::unique_ptr<SoundBuffer> owned, int32_t repeat,
                        int32_t volume);
    // Removes the channel's voice (and a beep's buffer); false when absent.
    bool remove_voice(int32_t channel);
    // Fills `values` interleaved samples with the sum of every voice.
    void mix(int16_t* out, size_t values);
};

// Clamps a volume to 0..1000.
inline int32_t clamp_volume(int32_t volume) { return volume < 0 ? 0 : volume > 1000 ? 1000 : volume; }

// The gain of a voice: (volume / 1000) * (master / 1000), in single precision.
inline float voice_gain(int32_t volume, int32_t master) {
    return (static_cast<float>(volume) / 1000.0f) * (static_cast<float>(master) / 1000.0f);
}

// Resamples to 44100 Hz, widens mono to stereo and turns 8-bit into 16-bit
// samples. Null for an empty or invalid source and for one whose result would
// exceed kMaxMixerBytes (refused before anything is allocated).
std::unique_ptr<SoundBuffer> convert_to_mixer_format(const PcmSource& source);

// Mixing kernels: acc[i] += trunc(src[i] * gain) for i < n, in single
// precision. The vector one (SSE2, or AVX2 where the processor has it) gives
// exactly what the scalar one gives.
void mix_run(int32_t* acc, const int16_t* src, size_t n, float gain);
void mix_run_scalar(int32_t* acc, const int16_t* src, size_t n, float gain);
// out[i] = acc[i] clamped to -32768..32767.
void clamp_run(int16_t* out, const int32_t* acc, size_t n);
void clamp_run_scalar(int16_t* out, const int32_t* acc, size_t n);
