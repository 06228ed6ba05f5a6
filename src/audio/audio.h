// The engine's sound-effect part: the audio device with the mixer behind it,
// beeps and the WAV cache. The device is opened by the first sound and stays
// open until teardown; every caller-side operation on voices holds the device
// lock, which SDL also holds while the mixer runs on its audio thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/mixer.h"

// Starts and stops SDL's audio subsystem for one user. Every start is paired
// with one stop; the process-wide use count shares the subsystem between
// engines (and the music part) without SDL's own 8-bit count.
bool start_audio_subsystem();
void stop_audio_subsystem();

class Audio {
public:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Channel number, or -1 bad arguments, -2 no audio device, -4 no free voice.
    int32_t play_beep(int32_t frequency, int32_t duration, int32_t repeat, int32_t volume);
    // Same codes; -1 also when the file cannot be loaded. `name_size` bytes of
    // `filename` are the cache key.
    int32_t play_wav(const char* filename, size_t name_size, int32_t repeat, int32_t volume);
    int32_t stop_wav(int32_t channel);
    int32_t is_playing(int32_t channel);
    int32_t set_volume(int32_t channel, int32_t volume);
    void stop_all();
    int32_t set_master_volume(int32_t volume);
    int32_t get_master_volume() const { return mixer.master_volume.load(std::memory_order_relaxed); }

    // Teardown, in this order: close the device (the callback stops), free the
    // voices and sounds, give the audio subsystem back.
    void close_device();
    void release_sounds();
    void release_subsystem();

private:
    bool open_audio_device();
    bool ensure_device();
    int32_t start_locked(const SoundBuffer* sound, std::unique_ptr<SoundBuffer> owned, int32_t repeat,
                         int32_t volume);

    // Cached WAV sounds by file name as given (bytes); kept until teardown.
    std::map<std::string, std::unique_ptr<SoundBuffer>, std::less<>> sound_cache;
    Mixer mixer;  // channel_map, next_channel, master_volume, mix_buffer
    bool audio_ready = false;
    SDL_AudioDeviceID audio_device = 0;
    SDL_AudioSpec obtained_spec{};
    bool audio_subsystem_started = false;
};
