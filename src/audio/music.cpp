// Music streaming: the library is opened by the first `play_music` and stays
// open until teardown; each new track stops and frees the previous one, even
// when the new one fails. A file is refused by its extension when the decoder
// for that format did not initialise.
//
// SDL2_mixer has one music stream per process, so the engines share it: the
// track in it belongs to the engine that started it (`track_owner`). Any
// engine's `play_music` replaces that track, whoever started it; stopping,
// the teardown and `is_music_playing` concern only an engine's own track.
#include "audio/music.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>

#include "audio/audio.h"
#include "platform/sdl_users.h"

namespace {

constexpr int kDecoders = MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID | MIX_INIT_OPUS;

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The decoder flag a file name needs, 0 for none.
int needed_decoder(const char* path) {
    if (has_extension(path, "mid") || has_extension(path, "midi")) return MIX_INIT_MID;
    if (has_extension(path, "mp3")) return MIX_INIT_MP3;
    if (has_extension(path, "ogg")) return MIX_INIT_OGG;
    if (has_extension(path, "flac")) return MIX_INIT_FLAC;
    return 0;
}

// SDL2_mixer is one per process: its decoders and its audio device are
// started for the first engine that plays music and closed after the last.
bool start_mixer() {
    if (!start_audio_subsystem()) return false;
    Mix_Init(kDecoders);
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0) {
        Mix_Quit();
        stop_audio_subsystem();
        return false;
    }
    Mix_AllocateChannels(8);
    return true;
}

void stop_mixer() {
    Mix_CloseAudio();
    Mix_Quit();
    stop_audio_subsystem();
}

SharedLibrary mixer_library(start_mixer, stop_mixer);

// The engine whose track is in the music stream, or null.
std::mutex track_mutex;
Music* track_owner = nullptr;

}  // namespace

bool has_extension(const char* path, const char* ext) {
    if (!path || !ext || !*ext) return false;
    const char* dot = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '.') dot = p;
    if (!dot || !dot[1]) return false;
    const char* a = dot + 1;
    for (; *a && *ext; ++a, ++ext)
        if (lower_ascii(*a) != lower_ascii(*ext)) return false;
    return !*a && !*ext;
}

Music::~Music() {
    halt();
    close_library();
}

bool Music::open_library() {
    if (!mixer_library.acquire()) return false;
    mixer_flags = Mix_Init(0);  // the decoders the shared library started
    mixer_open = true;
    return true;
}

void Music::stop_track() {
    Mix_HaltMusic();
    music.reset();
    music_playing = false;
}

void Music::stop_current_track() {
    const std::lock_guard<std::mutex> lock(track_mutex);
    if (track_owner) track_owner->stop_track();
    else Mix_HaltMusic();
    track_owner = nullptr;
}

void Music::stop_own_track() {
    const std::lock_guard<std::mutex> lock(track_mutex);
    if (track_owner == this) {
        stop_track();
        track_owner = nullptr;
    }
}

bool Music::owns_track() const {
    const std::lock_guard<std::mutex> lock(track_mutex);
    return track_owner == this;
}

bool Music::play_music(const char* filename, size_t name_size, bool loop) {
    if (!filename) return false;
    if (!mixer_open && !open_library()) return false;
    stop_current_track();
    const int needed = needed_decoder(filename);
    if (needed && !(mixer_flags & needed)) return false;
    if (std::strlen(filename) != name_size) return false;
    // A pipe would block the load until a writer comes, a device never ends.
    struct stat st;
    if (stat(filename, &st) == 0 && !S_ISREG(st.st_mode)) return false;
    music.reset(Mix_LoadMUS(filename));
    if (!music) return false;
    if (Mix_PlayMusic(music.get(), loop ? -1 : 0) != 0) {
        music.reset();
        return false;
    }
    const std::lock_guard<std::mutex> lock(track_mutex);
    track_owner = this;
    music_playing = true;
    return true;
}

void Music::stop_music() {
    if (mixer_open) stop_own_track();
    music_playing = false;
}

bool Music::is_music_playing() const {
    return mixer_open && music && music_playing && owns_track() && Mix_PlayingMusic() != 0;
}

void Music::halt() {
    if (mixer_open) stop_own_track();
    music.reset();
    music_playing = false;
}

void Music::close_library() {
    if (!mixer_open) return;
    mixer_library.release();
    mixer_flags = 0;
    mixer_open = false;
}
