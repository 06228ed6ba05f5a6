// The sound methods of Zandrel, in their registration order: play_beep,
// play_wav, the voice operations, then music.
#include "bindings/audio_bindings.h"

#include "bindings/conversions.h"

namespace py = pybind11;
using namespace pybind11::literals;

void bind_sound(py::class_<Engine>& z) {
    z.def("play_beep", [](Engine& e, int32_t frequency, int32_t duration, int32_t repeat, int32_t volume) {
        return e.audio.play_beep(frequency, duration, repeat, volume);
    }, "frequency"_a, "duration"_a, "repeat"_a = 1, "volume"_a = 1000);
    z.def("play_wav", [](Engine& e, Text filename, int32_t repeat, int32_t volume) {
        return e.audio.play_wav(filename.ptr, filename.size, repeat, volume);
    }, "filename"_a, "repeat"_a = 1, "volume"_a = 1000);
    z.def("stop_wav", [](Engine& e, int32_t channel) { return e.audio.stop_wav(channel); }, "channel"_a);
    z.def("is_playing", [](Engine& e, int32_t channel) { return e.audio.is_playing(channel); }, "channel"_a);
    z.def("set_volume", [](Engine& e, int32_t channel, int32_t volume) {
        return e.audio.set_volume(channel, volume);
    }, "channel"_a, "volume"_a);
    z.def("stop_all", [](Engine& e) { e.audio.stop_all(); });
    z.def("set_master_volume", [](Engine& e, int32_t volume) { return e.audio.set_master_volume(volume); },
          "volume"_a);
    z.def("get_master_volume", [](const Engine& e) { return e.audio.get_master_volume(); });

    z.def("play_music", [](Engine& e, Text filename, bool loop) {
        return e.music.play_music(filename.ptr, filename.size, loop);
    }, "filename"_a, "loop"_a = true);
    z.def("stop_music", [](Engine& e) { e.music.stop_music(); });
    z.def("is_music_playing", [](const Engine& e) { return e.music.is_music_playing(); });
}
