// The mixer's hot path on its own: one second of 32 looping voices mixed in
// device-sized buffers, against the bound of reading the voices' bytes once.
// Built from the engine's own mixer (plain C++, no Python, no audio device):
//
//   make bench-mixer            or
//   g++ -O2 -std=c++17 -Isrc benchmarks/mixer_bench.cpp src/audio/mixer.cpp
//
// `--check` compares the vector kernels and the whole mixer with their
// scalar twins on many cases and exits 1 on any difference (the test suite
// runs it); without it the program checks once and prints the timings.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/mixer.h"

namespace {

constexpr int kVoices = 32;
constexpr size_t kSecondValues = 44100 * 2;
constexpr size_t kDeviceValues = 4096;  // one device buffer of 2048 frames

uint32_t g_seed = 12345;
int16_t next_sample() {
    g_seed = g_seed * 1103515245u + 12345u;
    return static_cast<int16_t>(g_seed >> 16);
}

// A looping sound of `frames` frames of noise.
std::unique_ptr<SoundBuffer> noise(size_t frames) {
    auto s = std::make_unique<SoundBuffer>();
    s->data.resize(frames * 2);
    for (auto& v : s->data) v = next_sample();
    s->byte_length = static_cast<uint32_t>(frames * 4);
    return s;
}

// The mixer with scalar kernels only: the reference for `Mixer::mix`.
void mix_reference(std::vector<Voice>& voices, int32_t master, int16_t* out, size_t values) {
    std::vector<int32_t> acc(kBlockValues);
    for (size_t done = 0; done < values; done += std::min(kBlockValues, values - done)) {
        const size_t n = std::min(kBlockValues, values - done);
        if (voices.empty()) {
            std::memset(out + done, 0, (values - done) * 2);
            return;
        }
        std::fill(acc.begin(), acc.end(), 0);
        for (size_t i = 0; i < voices.size();) {
            Voice& v = voices[i];
            const uint32_t left = (v.sound->byte_length - v.position) / 4;
            if (left) {
                const uint32_t k = std::min<uint32_t>(left, static_cast<uint32_t>(n / 2));
                mix_run_scalar(acc.data(), v.sound->data.data() + v.position / 2, k * 2, voice_gain(v.volume, master));
                v.position += k * 4;
            }
            if (v.position >= v.sound->byte_length) {
                if (v.repeat == 1) {
                    voices.erase(voices.begin() + static_cast<long>(i));
                    continue;
                }
                if (v.repeat > 1) --v.repeat;
                v.position = 0;
            }
            ++i;
        }
        clamp_run_scalar(out + done, acc.data(), n);
    }
}

bool check_kernels() {
    const float gains[] = {0.0f, 1.0f, 0.25f, voice_gain(333, 777), voice_gain(1, 1000), voice_gain(999, 999)};
    std::vector<int16_t> src(300);
    for (auto& v : src) v = next_sample();
    src[0] = -32768;
    src[1] = 32767;
    for (float g : gains)
        for (size_t n = 0; n < 80; ++n)
            for (size_t off = 0; off < 3; ++off) {
                std::vector<int32_t> a(n + 3, 7), b(n + 3, 7);
                mix_run(a.data() + off, src.data() + off, n, g);
                mix_run_scalar(b.data() + off, src.data() + off, n, g);
                if (a != b) return std::printf("mix_run differs: gain %.9g, n %zu\n", g, n), false;
            }
    std::vector<int32_t> acc(70);
    const int32_t edges[] = {-2000000, -32769, -32768, -32767, -1, 0, 1, 32766, 32767, 32768, 1 << 30};
    for (size_t i = 0; i < acc.size(); ++i) acc[i] = edges[i % 11] + static_cast<int32_t>(i % 3) - 1;
    for (size_t n = 0; n < acc.size(); ++n) {
        std::vector<int16_t> a(n), b(n);
        clamp_run(a.data(), acc.data(), n);
        clamp_run_scalar(b.data(), acc.data(), n);
        if (a != b) return std::printf("clamp_run differs at n %zu\n", n), false;
    }
    return true;
}

// 32 voices of different lengths (some shorter than a block), volumes and
// repeat counts: the mixer against its scalar reference over two seconds.
bool check_mixer(const std::vector<std::unique_ptr<SoundBuffer>>& sounds) {
    Mixer mixer;
    mixer.master_volume = 731;
    std::vector<Voice> reference;
    for (int i = 0; i < kVoices; ++i) {
        const int32_t repeat = i % 4 - 1;  // -1 (loop), 0 (loop), 1, 2
        const int32_t volume = 40 * i - 50;
        mixer.start_voice(sounds[i].get(), nullptr, repeat, volume);
        Voice v;
        v.sound = sounds[i].get();
        v.volume = clamp_volume(volume);
        v.repeat = repeat;
        reference.push_back(std::move(v));
    }
    std::vector<int16_t> a(2 * kSecondValues), b(2 * kSecondValues);
    for (size_t done = 0; done < a.size(); done += kDeviceValues) {
        mixer.mix(a.data() + done, std::min(kDeviceValues, a.size() - done));
        mix_reference(reference, 731, b.data() + done, std::min(kDeviceValues, b.size() - done));
    }
    if (a != b) return std::printf("the mixer differs from its scalar reference\n"), false;
    return mixer.channel_map.size() == reference.size();
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check_only = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    std::vector<std::unique_ptr<SoundBuffer>> sounds;
    for (int i = 0; i < kVoices; ++i) sounds.push_back(noise(i < 4 ? 700 + 300 * i : 22050 + 37 * i));
    if (!check_kernels() || !check_mixer(sounds)) return 1;
    if (check_only) return std::puts("mixer matches its scalar reference"), 0;

    // One second of 32 looping voices, in device-sized buffers.
    Mixer mixer;
    mixer.master_volume = 800;
    for (int i = 0; i < kVoices; ++i) mixer.start_voice(sounds[i].get(), nullptr, 0, 500 + 15 * i);
    std::vector<int16_t> out(kSecondValues);
    double best_mix = 1e9, best_read = 1e9;
    std::vector<int16_t> sink(kSecondValues);
    int64_t checksum = 0;
    for (int rep = 0; rep < 50; ++rep) {
        auto t = std::chrono::steady_clock::now();
        for (size_t done = 0; done < out.size(); done += kDeviceValues)
            mixer.mix(out.data() + done, std::min(kDeviceValues, out.size() - done));
        best_mix = std::min(best_mix, seconds_since(t));
        checksum += out[rep];

        // The bound: every voice's second of samples read once (copied out).
        t = std::chrono::steady_clock::now();
        for (int i = 0; i < kVoices; ++i) {
            const auto& d = sounds[i]->data;
            for (size_t done = 0; done < kSecondValues;) {
                const size_t n = std::min(d.size(), kSecondValues - done);
                std::memcpy(sink.data() + done, d.data(), n * 2);
                done += n;
            }
            checksum += sink[i];
        }
        best_read = std::min(best_read, seconds_since(t));
    }
    std::printf("one second of %d looping voices: mixed in %.3f ms; reading their bytes once: %.3f ms "
                "(ratio %.2f) [%lld]\n",
                kVoices, best_mix * 1e3, best_read * 1e3, best_mix / best_read, static_cast<long long>(checksum & 1));
    return 0;
}
