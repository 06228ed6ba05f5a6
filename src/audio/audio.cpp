// The audio device (16-bit stereo, 44100 Hz, 2048 frames, no format changes
// allowed: SDL converts for the hardware itself), its callback, and the
// sound operations of the engine.
#include "audio/audio.h"

#include <cstring>

#include "audio/beep.h"
#include "audio/wav_reader.h"
#include "platform/sdl_users.h"

namespace {

// Holds the device lock for a scope.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(id_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID id_;
};

// SDL's audio thread, with the device lock held by SDL.
void SDLCALL mix_audio(void* userdata, Uint8* stream, int length) {
    if (length < 2) return;
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 2);
}

}  // namespace

// Counted across every engine of the process, like the window's subsystems.
bool start_audio_subsystem() { return sdl_acquire(SDL_INIT_AUDIO); }

void stop_audio_subsystem() { sdl_release(SDL_INIT_AUDIO); }

Audio::~Audio() {
    close_device();
    release_sounds();
    release_subsystem();
}

// Opens the default output device and starts it; false on any failure, so
// the next sound tries again.
bool Audio::open_audio_device() {
    if (!audio_subsystem_started) {
        if (!start_audio_subsystem()) return false;
        audio_subsystem_started = true;
    }
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(kMixerRate);
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = static_cast<Uint16>(kBlockValues / 2);
    desired.callback = mix_audio;
    desired.userdata = &mixer;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained_spec, 0);
    if (audio_device == 0) return false;
    SDL_PauseAudioDevice(audio_device, 0);
    return true;
}

bool Audio::ensure_device() {
    if (!audio_ready) audio_ready = open_audio_device();
    return audio_ready;
}

int32_t Audio::start_locked(const SoundBuffer* sound, std::unique_ptr<SoundBuffer> owned, int32_t repeat,
                            int32_t volume) {
    DeviceLock lock(audio_device);
    return mixer.start_voice(sound, std::move(owned), repeat, volume);
}

int32_t Audio::play_beep(int32_t frequency, int32_t duration, int32_t repeat, int32_t volume) {
    if (frequency <= 0 || duration <= 0) return -1;
    if (!ensure_device()) return -2;
    std::unique_ptr<SoundBuffer> sound = make_beep(frequency, duration);
    if (!sound) return -1;
    const SoundBuffer* raw = sound.get();
    return start_locked(raw, std::move(sound), repeat, volume);
}

int32_t Audio::play_wav(const char* filename, size_t name_size, int32_t repeat, int32_t volume) {
    if (!filename) return -1;
    if (!ensure_device()) return -2;
    const std::string_view name(filename, name_size);
    auto hit = sound_cache.find(name);
    if (hit == sound_cache.end()) {
        // A name holding a NUL would open another file: it loads nothing.
        if (std::strlen(filename) != name_size) return -1;
        std::unique_ptr<SoundBuffer> loaded = load_wav(filename);
        if (!loaded) return -1;
        hit = sound_cache.emplace(std::string(name), std::move(loaded)).first;
    }
    return start_locked(hit->second.get(), nullptr, repeat, volume);
}

int32_t Audio::stop_wav(int32_t channel) {
    if (audio_device == 0) return 0;
    DeviceLock lock(audio_device);
    return mixer.remove_voice(channel) ? 1 : 0;
}

int32_t Audio::is_playing(int32_t channel) {
    if (audio_device == 0) return 0;
    DeviceLock lock(audio_device);
    return mixer.channel_map.count(channel) ? 1 : 0;
}

int32_t Audio::set_volume(int32_t channel, int32_t volume) {
    if (audio_device == 0) return -1;
    DeviceLock lock(audio_device);
    auto it = mixer.channel_map.find(channel);
    if (it == mixer.channel_map.end()) return -1;
    it->second.volume = clamp_volume(volume);
    return it->second.volume;
}

void Audio::stop_all() {
    if (audio_device == 0) return;
    DeviceLock lock(audio_device);
    mixer.channel_map.clear();
}

int32_t Audio::set_master_volume(int32_t volume) {
    const int32_t v = clamp_volume(volume);
    mixer.master_volume.store(v, std::memory_order_relaxed);
    return v;
}

void Audio::close_device() {
    if (audio_device == 0) return;
    SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
}

void Audio::release_sounds() {
    audio_ready = false;
    mixer.channel_map.clear();
    sound_cache.clear();
}

void Audio::release_subsystem() {
    if (!audio_subsystem_started) return;
    stop_audio_subsystem();
    audio_subsystem_started = false;
}
