// The engine's music part: one track at a time streamed through SDL2_mixer,
// which opens its own audio device. Independent of the sound-effect mixer
// (master volume does not apply).
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>

struct MusicDeleter { void operator()(Mix_Music* m) const { Mix_FreeMusic(m); } };
using MusicHandle = std::unique_ptr<Mix_Music, MusicDeleter>;

// True when the text after the last "." of `path` equals `ext` ignoring the
// case of A-Z; false for a null path, an empty `ext`, no "." or nothing after it.
bool has_extension(const char* path, const char* ext);

class Music {
public:
    Music() = default;
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // True when the track started; a failure after the library opened stops
    // the track that was playing, whichever engine started it. A name whose
    // `name_size` bytes hold a NUL names no file and fails like one that
    // cannot be loaded.
    bool play_music(const char* filename, size_t name_size, bool loop);
    // Stops the track this engine started, if it still plays; another
    // engine's track plays on.
    void stop_music();
    // True while the process's track is this engine's and plays.
    bool is_music_playing() const;

    // Teardown: `halt` first (this engine's track only), `close_library`
    // late, after the other subsystems are released.
    void halt();
    void close_library();

private:
    bool open_library();
    void stop_track();
    void stop_current_track();  // the process's track, whoever started it
    void stop_own_track();
    bool owns_track() const;

    bool mixer_open = false;
    int32_t mixer_flags = 0;
    MusicHandle music;
    bool music_playing = false;
};
