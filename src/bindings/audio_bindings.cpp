// The sound methods of Zandrel, in their registration order: play_beep,
// play_wav, the voice operations, then music.
#include "bindings/audio_bindings.h"

#include "bindings/conversions.h"
#include "bindings/fast_calls.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Starting a cached effect and stopping a channel happen many times a
// second in a game: plain positional arguments skip the general dispatcher.
PyObject* fast_play_wav(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    // Both defaults match the regular binding's `repeat=1` and `volume=1000`. Every refusal below
    // returns null with no Python error left set, leaving the call to the regular `play_wav`
    // binding.
    int32_t repeat = 1, volume = 1000;
    // Only an exact `str` in the first of one to three positional arguments is taken here. `str`
    // subclasses and path objects get null.
    if (nargs < 1 || nargs > 3 || !PyUnicode_CheckExact(args[0])) return nullptr;
    // Each optional argument is read only when it was passed. Otherwise the default above stays.
    if ((nargs > 1 && !exact_int32(args[1], repeat)) || (nargs > 2 && !exact_int32(args[2], volume))) return nullptr;
    Py_ssize_t size = 0;
    // `size` is the UTF-8 byte count, so a name holding an embedded NUL reaches `play_wav` with a
    // length longer than its C string.
    const char* name = PyUnicode_AsUTF8AndSize(args[0], &size);
    if (!name) {  // not encodable: the regular binding refuses it
        PyErr_Clear();
        return nullptr;
    }
    return PyLong_FromLong(e.audio.play_wav(name, static_cast<size_t>(size), repeat, volume));
}

// Exactly one positional integer, the channel. Anything else gets null.
PyObject* fast_stop_wav(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    int32_t channel = 0;
    if (nargs != 1 || !exact_int32(args[0], channel)) return nullptr;
    return PyLong_FromLong(e.audio.stop_wav(channel));
}

}  // namespace

void bind_sound(py::class_<Engine>& z) {
    z.def("play_beep", [](Engine& e, int32_t frequency, int32_t duration, int32_t repeat, int32_t volume) {
        return e.audio.play_beep(frequency, duration, repeat, volume);
    }, "frequency"_a, "duration"_a, "repeat"_a = 1, "volume"_a = 1000);
    // `Text` gives both pointer and byte length, the same pair the fast path passes.
    z.def("play_wav", [](Engine& e, Text filename, int32_t repeat, int32_t volume) {
        return e.audio.play_wav(filename.ptr, filename.size, repeat, volume);
    }, "filename"_a, "repeat"_a = 1, "volume"_a = 1000);
    // Registered after the `def` of the same name.
    add_fast_call(z, "play_wav", fast_play_wav);
    z.def("stop_wav", [](Engine& e, int32_t channel) { return e.audio.stop_wav(channel); }, "channel"_a);
    add_fast_call(z, "stop_wav", fast_stop_wav);
    z.def("is_playing", [](Engine& e, int32_t channel) { return e.audio.is_playing(channel); }, "channel"_a);
    z.def("set_volume", [](Engine& e, int32_t channel, int32_t volume) {
        return e.audio.set_volume(channel, volume);
    }, "channel"_a, "volume"_a);
    z.def("stop_all", [](Engine& e) { e.audio.stop_all(); });
    z.def("set_master_volume", [](Engine& e, int32_t volume) { return e.audio.set_master_volume(volume); },
          "volume"_a);
    z.def("get_master_volume", [](const Engine& e) { return e.audio.get_master_volume(); });

    // Looping is on unless `loop=False` is passed.
    z.def("play_music", [](Engine& e, Text filename, bool loop) {
        return e.music.play_music(filename.ptr, filename.size, loop);
    }, "filename"_a, "loop"_a = true);
    z.def("stop_music", [](Engine& e) { e.music.stop_music(); });
    // The lambda takes a const `Engine` because `is_music_playing` is const.
    z.def("is_music_playing", [](const Engine& e) { return e.music.is_music_playing(); });
}
