// The voice table, the mixing routine and the conversion into the mixer
// format.
//
// Mixing a voice is one multiply, a truncation and an add per sample, all on
// a contiguous run (a voice's frames are consecutive 16-bit values). The
// vector kernels widen 16-bit samples to 32-bit integers, convert them to
// single precision (exact), multiply by the gain (one IEEE rounding, as the
// scalar product), truncate toward zero (cvttps) and add: every step is the
// scalar rule, so the results are bit-identical. The clamp is a saturating
// pack of 32-bit sums to 16 bits.
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOLMVANE_X86 1
#endif

namespace {

constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo

#if HOLMVANE_X86

// SSE2: 8 samples a step (two vectors of 4).
void mix_sse2(int32_t* acc, const int16_t* src, size_t n, float gain) {
    const __m128 g = _mm_set1_ps(gain);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16);
        const __m128i plo = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(lo), g));
        const __m128i phi = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(hi), g));
        auto* a = reinterpret_cast<__m128i*>(acc + i);
        _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), plo));
        _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), phi));
    }
    mix_run_scalar(acc + i, src + i, n - i, gain);
}

// AVX2: 16 samples a step (two vectors of 8); the rest goes to SSE2.
__attribute__((target("avx2"))) void mix_avx2(int32_t* acc, const int16_t* src, size_t n, float gain) {
    const __m256 g = _mm256_set1_ps(gain);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        const __m256i p0 = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(s0)), g));
        const __m256i p1 = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(s1)), g));
        auto* a = reinterpret_cast<__m256i*>(acc + i);
        _mm256_storeu_si256(a, _mm256_add_epi32(_mm256_loadu_si256(a), p0));
        _mm256_storeu_si256(a + 1, _mm256_add_epi32(_mm256_loadu_si256(a + 1), p1));
    }
    mix_sse2(acc + i, src + i, n - i, gain);
}

// SSE2 saturating pack, 8 values a step.
void clamp_sse2(int16_t* out, const int32_t* acc, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
    }
    clamp_run_scalar(out + i, acc + i, n - i);
}

using MixKernel = void (*)(int32_t*, const int16_t*, size_t, float);

MixKernel pick_mix_kernel() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? mix_avx2 : mix_sse2;
}

// Chosen once while the library loads, before any audio thread exists.
const MixKernel g_mix = pick_mix_kernel();

#else

const auto g_mix = mix_run_scalar;
const auto clamp_sse2 = clamp_run_scalar;

#endif

// Reads sample `k` of 8-bit (unsigned) or 16-bit (signed little-endian) PCM
// as a signed 16-bit value.
inline int32_t read_sample(const uint8_t* data, uint16_t bits, size_t k) {
    if (bits == 8) return (static_cast<int32_t>(data[k]) - 128) * 256;
    return static_cast<int16_t>(static_cast<uint16_t>(data[2 * k] | (data[2 * k + 1] << 8)));
}

}  // namespace

void mix_run_scalar(int32_t* acc, const int16_t* src, size_t n, float gain) {
    for (size_t i = 0; i < n; ++i) acc[i] += static_cast<int32_t>(static_cast<float>(src[i]) * gain);
}

void mix_run(int32_t* acc, const int16_t* src, size_t n, float gain) { g_mix(acc, src, n, gain); }

void clamp_run_scalar(int16_t* out, const int32_t* acc, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::min(std::max(acc[i], -32768), 32767));
}

void clamp_run(int16_t* out, const int32_t* acc, size_t n) { clamp_sse2(out, acc, n); }

int32_t Mixer::start_voice(const SoundBuffer* sound, std::unique_ptr<SoundBuffer> owned, int32_t repeat,
                           int32_t volume) {
    if (channel_map.size() >= static_cast<size_t>(kMaxVoices)) return -4;
    int64_t q = next_channel >= kLastChannel + 1 ? 1 : next_channel;
    while (channel_map.count(static_cast<int32_t>(q))) q = q + 1 == kLastChannel + 1 ? 1 : q + 1;
    next_channel = q + 1;
    Voice& v = channel_map[static_cast<int32_t>(q)];
    v.sound = sound;
    v.owned = std::move(owned);
    v.volume = clamp_volume(volume);
    v.repeat = repeat;
    v.position = 0;
    return static_cast<int32_t>(q);
}

bool Mixer::remove_voice(int32_t channel) { return channel_map.erase(channel) != 0; }

// Clear, add each voice, clamp, write; block by block. Once the table is
// empty at the start of a block, the rest of the stream is silence.
void Mixer::mix(int16_t* out, size_t values) {
    for (size_t done = 0; done < values;) {
        if (channel_map.empty()) {
            std::memset(out + done, 0, (values - done) * sizeof(int16_t));
            return;
        }
        const size_t n = std::min(kBlockValues, values - done);
        std::memset(mix_buffer, 0, n * sizeof(int32_t));
        const int32_t master = master_volume.load(std::memory_order_relaxed);
        for (auto it = channel_map.begin(); it != channel_map.end();) {
            Voice& v = it->second;
            const SoundBuffer& s = *v.sound;
            const uint32_t frames_left = (s.byte_length - v.position) / kFrameBytes;
            if (frames_left > 0) {
                const uint32_t k = std::min<uint32_t>(frames_left, static_cast<uint32_t>(n / 2));
                mix_run(mix_buffer, s.data.data() + v.position / 2, size_t{k} * 2, voice_gain(v.volume, master));
                v.position += k * kFrameBytes;
            }
            if (v.position >= s.byte_length) {
                if (v.repeat == 1) {
                    it = channel_map.erase(it);
                    continue;
                }
                if (v.repeat > 1) --v.repeat;
                v.position = 0;
            }
            ++it;
        }
        clamp_run(out + done, mix_buffer, n);
        done += n;
    }
}

// Decode, resample each channel by linear interpolation (double precision),
// widen mono to both sides; the size is checked before anything is made.
std::unique_ptr<SoundBuffer> convert_to_mixer_format(const PcmSource& source) {
    if (!source.data || source.byte_length == 0 || source.sample_rate == 0 || source.channels == 0) return nullptr;
    if (source.bits_per_sample != 8 && source.bits_per_sample != 16) return nullptr;
    if (source.channels > 2) return nullptr;
    const uint16_t bits = source.bits_per_sample;
    const size_t channels = source.channels;
    const size_t f = source.byte_length / (bits / 8) / channels;

    const double out_frames = 44100.0 / source.sample_rate * static_cast<double>(f);
    if (out_frames * kFrameBytes > static_cast<double>(kMaxMixerBytes)) return nullptr;
    const size_t m = static_cast<size_t>(out_frames);

    auto sound = std::make_unique<SoundBuffer>();
    sound->data.resize(m * 2);
    sound->byte_length = static_cast<uint32_t>(m * kFrameBytes);
    int16_t* out = sound->data.data();
    const uint8_t* in = source.data;

    if (source.sample_rate == kMixerRate) {  // t is always 0: a plain copy
        for (size_t j = 0; j < m; ++j)
            for (size_t ch = 0; ch < 2; ++ch)
                out[2 * j + ch] = static_cast<int16_t>(read_sample(in, bits, j * channels + (ch % channels)));
        return sound;
    }
    const double step = source.sample_rate / 44100.0;
    double p = 0.0;
    for (size_t j = 0; j < m; ++j, p += step) {
        const size_t i = static_cast<size_t>(std::floor(p));
        for (size_t ch = 0; ch < 2; ++ch) {
            const size_t c = ch % channels;
            int32_t value;
            if (i < f) {
                const double a = read_sample(in, bits, i * channels + c);
                const double b = i + 1 < f ? read_sample(in, bits, (i + 1) * channels + c) : a;
                const double t = p - static_cast<double>(i);
                value = static_cast<int32_t>(a * (1.0 - t) + b * t);
            } else {
                value = read_sample(in, bits, (f - 1) * channels + c);
            }
            out[2 * j + ch] = static_cast<int16_t>(value);
        }
    }
    return sound;
}
