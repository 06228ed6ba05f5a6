// Warnings for silent mistakes. In diagnostic mode each function that can
// fail in silence gets a dispatcher that looks at its arguments before the
// call (colours, ids, fonts, a window) and at its result after it (loads,
// `open`), and warns through Python's own warnings machinery, attributed to
// the user's line. The engine itself stays silent: it only answers questions.
#include "bindings/diagnostics.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_reader.h"
#include "bindings/call_errors.h"
#include "bindings/call_forms.h"
#include "bindings/conversions.h"
#include "sprites/image_probe.h"
#include "sprites/sprite_store.h"
#include "text/font_cache.h"

namespace py = pybind11;

namespace {

PyObject* g_category = nullptr;  // HolmvaneWarning, lives as long as the process

// Calls that draw into the picture: they need a window and a visible colour.
constexpr const char* kDrawing[] = {
    "set_pixel", "clear", "draw_line", "draw_rect", "fill_rect", "draw_circle", "fill_circle", "draw_ellipse",
    "fill_ellipse", "draw_triangle", "fill_triangle", "draw_text", "draw_number", "draw_text_scale",
    "draw_printf", "draw_printf_scale", "draw_text_font", "draw_printf_font", "draw_sprite", "draw_sprite_ex",
    "draw_sprite_region", "draw_sprite_region_ex", "draw_sprite_scaled", "draw_sprite_rotated",
    "draw_sprite_frame", "draw_sprite_frame_scaled", "draw_sprite_frame_rotated", "draw_tilemap", "draw_grid",
    "fill_cell",
};

// Widgets whose colours are drawn as given (blended by their alpha).
constexpr const char* kColoredWidgets[] = {"button", "toggle_button", "progress_bar", "label", "image_button"};

// Calls that take a TrueType font name (or use the default font).
constexpr const char* kFontCalls[] = {"draw_text_font", "get_text_width_font", "get_text_height_font",
                                      "draw_printf_font"};

// What a loading call reads, for saying why a file did not load.
enum class FileKind { none, picture, bmp, level, wav, music };

struct Load {
    const char* call;
    FileKind kind;
};
constexpr Load kLoads[] = {
    {"load_sprite", FileKind::picture}, {"load_sprite_bmp", FileKind::bmp}, {"load_tilemap", FileKind::level},
    {"play_wav", FileKind::wav},        {"play_music", FileKind::music},
};

// Parameters that name a sprite, a tilemap or a sound channel.
constexpr const char* kSpriteIds[] = {"id", "sprite_id", "tileset_id"};

template <size_t N>
bool listed(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

FileKind load_kind(const std::string& name) {
    for (const Load& l : kLoads)
        if (name == l.call) return l.kind;
    return FileKind::none;
}

bool watched(const std::string& name) {
    if (listed(kDrawing, name) || listed(kColoredWidgets, name) || listed(kFontCalls, name) ||
        load_kind(name) != FileKind::none)
        return true;
    for (const char* n : {"update", "open", "play_beep", "free_sprite", "get_sprite_width", "get_sprite_height",
                          "set_sprite_pixel", "get_sprite_pixel", "set_sprite_color_key", "create_tilemap",
                          "image_button", "stop_wav", "is_playing", "set_volume"})
        if (name == n) return true;
    return name.find("tile") != std::string::npos;  // every tilemap call takes a map_id
}

// Warns at the user's line; false when the warning became an exception.
bool warn(const std::string& text) { return PyErr_WarnEx(g_category, text.c_str(), 1) == 0; }

std::string hex(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", c);
    return buf;
}

std::string repr(PyObject* v) {
    py::object r = py::reinterpret_steal<py::object>(PyObject_Repr(v));
    if (!r) {
        PyErr_Clear();
        return "?";
    }
    return py::str(r);
}

template <typename T>
bool read_arg(PyObject* v, T& out) {
    if (!v) return false;
    py::detail::make_caster<T> c;
    if (!c.load(v, true)) {
        PyErr_Clear();
        return false;
    }
    out = py::detail::cast_op<T>(c);
    return true;
}

bool read_name(PyObject* v, FileName& out) { return read_arg(v, out) && out.ptr; }

// Why `path` did not load as a file of `kind`: missing, not a regular file,
// too large, or not a file of that kind.
std::string file_problem(const FileName& name, FileKind kind) {
    if (!name.whole()) return "the name holds a NUL character or cannot be encoded";
    struct stat st {};
    if (::stat(name.ptr, &st) != 0) {
        if (errno != ENOENT) return std::string("it cannot be read (") + std::strerror(errno) + ")";
        std::string s = "no such file";
        if (name.ptr[0] != '/') {
            char cwd[4096];
            if (::getcwd(cwd, sizeof cwd)) s += std::string(" in ") + cwd;
        }
        return s;
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    switch (kind) {
        case FileKind::picture:
            if (image_header_exceeds(name.ptr, kMaxSpriteSize))
                return "the picture is too large (over " + std::to_string(kMaxSpriteSize) + " pixels wide or high)";
            return "it is not a picture file it can read (PNG, BMP, JPEG, GIF, ...)";
        case FileKind::bmp:
            if (image_header_exceeds(name.ptr, kMaxSpriteSize))
                return "the picture is too large (over " + std::to_string(kMaxSpriteSize) + " pixels wide or high)";
            return "it is not a BMP file it can read";
        case FileKind::level: return "it is not a tilemap file it can read (the first line must be ZDM1)";
        case FileKind::wav:
            if (static_cast<uint64_t>(st.st_size) > kMaxWavDataBytes + (uint64_t{1} << 20))
                return "it is too large (over " + std::to_string(kMaxWavDataBytes >> 20) + " MB of sound)";
            return "it is not a WAV file it can read (PCM, 8, 16, 24 or 32 bits)";
        case FileKind::music: return "it is not a music file it can play (WAV, OGG, MP3, MIDI, ...)";
        case FileKind::none: break;
    }
    return "it could not be read";
}

// One call being watched: its function, its engine and its arguments.
struct Watch {
    const CallShape* shape = nullptr;
    const CallForm* form = nullptr;
    BoundArgs bound;
    Engine* engine = nullptr;

    PyObject* arg(const char* name) const { return form ? arg_named(*form, bound, name) : nullptr; }
    const std::string& name() const { return shape->name; }
};

// A TrueType call: a size it can draw, a font name that was found, a font
// file that opens.
bool check_font(const Watch& w, Engine& e) {
    const std::string& name = w.name();
    int32_t size = 0;
    if (!read_arg(w.arg("font_size"), size)) return true;  // refused: the call raises
    if (size < 1 || size > kMaxFontSize)
        return warn(name + "(): font_size " + std::to_string(size) + " is outside 1 ... " +
                    std::to_string(kMaxFontSize) + ", so no font is used; nothing is drawn");
    FileName font;
    const bool named = read_name(w.arg("font_name"), font) && font.whole() && font.size > 0;
    const FontChoice choice = choose_font_file(named ? font.ptr : nullptr);
    const std::string which = named ? "font_name " + repr(w.arg("font_name")) : "the default font";
    if (!choice.path)
        return warn(name + "(): no TrueType font was found for " + which + ", nor a default one; nothing is drawn");
    if (named && !choice.named &&
        !warn(name + "(): no font was found for " + which + "; the default font " + choice.path + " is used instead"))
        return false;
    // The font the call is about to open (and keep): a file that is not a
    // font opens as none.
    if (!e.fonts.get_font(named ? font.ptr : nullptr, size))
        return warn(name + "(): " + choice.path + " could not be opened as a TrueType font; nothing is drawn");
    return true;
}

// Before the call: a window to draw into, visible colours, ids that name
// something, fonts that exist. Every check reads only what the call converts
// anyway; a value the call refuses is left to its TypeError.
bool check_before(const Watch& w) {
    const std::string& name = w.name();
    Engine* e = w.engine;
    if (e && !e->win.window && (listed(kDrawing, name) || name == "update")) {
        const std::string what = name == "update" ? "there is no window to show" : "there is no window, so nothing is drawn";
        if (!warn(name + "() before open(): " + what + "; call open(width, height, title) first")) return false;
    }
    if (listed(kDrawing, name) || listed(kColoredWidgets, name)) {
        for (const Param& p : w.form->params) {
            uint32_t c = 0;
            if (p.kind != ParamKind::color || !read_arg(w.arg(p.name.c_str()), c)) continue;
            if ((c >> 24) == 0 && (c & 0xFFFFFFu) != 0 &&
                !warn(name + "(): " + p.name + " " + hex(c) + " has alpha 0, so it draws nothing; did you mean " +
                      hex(c | 0xFF000000u) + "?"))
                return false;
        }
    }
    if (!e) return true;
    for (const char* id_name : kSpriteIds) {
        int32_t id = 0;
        if (!read_arg(w.arg(id_name), id) || e->sprites.find(id)) continue;
        if (!warn(name + "(): " + id_name + " " + std::to_string(id) +
                  " names no sprite (load_sprite and create_sprite return -1 when they fail)"))
            return false;
    }
    int32_t map = 0;
    if (read_arg(w.arg("map_id"), map) && !e->tilemaps.find(map) &&
        !warn(name + "(): map_id " + std::to_string(map) +
              " names no tilemap (load_tilemap and create_tilemap return -1 when they fail)"))
        return false;
    int32_t channel = 0;
    if (read_arg(w.arg("channel"), channel) && (channel < 0 || channel > kLastChannel) &&
        !warn(name + "(): channel " + std::to_string(channel) +
              " is not a channel (play_wav and play_beep return a negative number when they fail)"))
        return false;
    return !listed(kFontCalls, name) || check_font(w, *e);
}

// What a negative sound result means.
std::string sound_code(int32_t code) {
    if (code == -2) return "no audio device could be opened";
    if (code == -4) return "every one of the " + std::to_string(kMaxVoices) + " voices is busy";
    return "";
}

// After the call: loads that failed, and `open`.
bool check_after(const Watch& w, PyObject* result) {
    const std::string& name = w.name();
    const FileKind kind = load_kind(name);
    long long code = 0;
    if (PyLong_Check(result) && !PyBool_Check(result)) code = PyLong_AsLongLong(result);
    const bool failed = PyBool_Check(result) ? result == Py_False : code < 0;
    if (name == "play_beep" && code < 0) {
        const std::string why = code == -1 ? "frequency and duration must be above 0" : sound_code(static_cast<int32_t>(code));
        return warn("play_beep(): " + why + "; returns " + std::to_string(code));
    }
    if (kind != FileKind::none && failed) {
        PyObject* file = w.arg("filename");
        FileName fname;
        if (!read_arg(file, fname)) return true;
        std::string why = code < -1 ? sound_code(static_cast<int32_t>(code)) : "";
        if (why.empty() && fname.ptr) why = file_problem(fname, kind);
        if (why.empty()) why = "no file name was given";
        const std::string returns = PyBool_Check(result) ? "returns False" : "returns " + std::to_string(code);
        return warn(name + "(" + repr(file) + "): " + why + "; " + returns);
    }
    if (name == "open" && w.engine) {
        if (code != 0) {
            const char* why = code == -9 ? "width and height must be 1 ... 16384" : "the window could not be made";
            return warn("open(): " + std::string(why) + "; returns " + std::to_string(code));
        }
        const std::string driver = w.engine->video_driver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
            return warn("open(): no display was found, so the window cannot be seen (SDL video driver '" + driver +
                        "'); run the game on a desktop, or set DISPLAY");
    }
    return true;
}

PyObject* diagnosing_dispatch(PyObject* record, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    Watch w;
    w.shape = &shape_of(record);
    PyObject* const* rest = args;
    Py_ssize_t nrest = nargs;
    if (w.shape->is_method && nargs > 0) {
        py::detail::make_caster<Engine> self;
        if (self.load(args[0], true)) w.engine = &py::detail::cast_op<Engine&>(self);
        PyErr_Clear();
        ++rest, --nrest;
    }
    for (const CallForm& form : w.shape->forms) {
        BoundArgs bound = bind_args(*w.shape, form, rest, nrest, kwnames);
        if (!bound.problem.empty()) continue;
        w.form = &form;
        w.bound = std::move(bound);
        break;
    }
    if (w.form && (w.engine || !w.shape->is_method) && !check_before(w)) return nullptr;
    PyObject* result = teaching_dispatch(record, args, nargsf, kwnames);
    if (result && w.form && !check_after(w, result)) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

// Python reads its -W options before it can import a package's warning
// category, so "-W error::holmvane.HolmvaneWarning" is set aside at start-up
// ("Invalid -W option ignored"); the options that name the category are
// applied here, once it exists, as Python's own option parser applies them
// (action:message:category:module:lineno).
void apply_warning_options() {
    try {
        py::module_ warnings = py::module_::import("warnings");
        py::module_ re = py::module_::import("re");
        for (py::handle option : py::module_::import("sys").attr("warnoptions")) {
            std::vector<std::string> parts;
            std::string text = py::str(option), part;
            for (char c : text + ":") {
                if (c != ':') {
                    part += c;
                    continue;
                }
                const size_t a = part.find_first_not_of(" \t"), b = part.find_last_not_of(" \t");
                parts.push_back(a == std::string::npos ? "" : part.substr(a, b - a + 1));
                part.clear();
            }
            if (parts.size() > 5) continue;
            parts.resize(5);
            if (parts[2] != "holmvane.HolmvaneWarning" && parts[2] != "_holmvane.HolmvaneWarning") continue;
            try {
                py::object action = py::hasattr(warnings, "_getaction")
                                        ? warnings.attr("_getaction")(parts[0]) : py::str(parts[0]);
                py::object message = parts[1].empty() ? py::str("") : re.attr("escape")(parts[1]);
                py::object module = parts[3].empty() ? py::str("") : re.attr("escape")(parts[3]) + py::str("\\Z");
                const int lineno = parts[4].empty() ? 0 : std::stoi(parts[4]);
                warnings.attr("filterwarnings")(action, message, py::handle(g_category), module, lineno);
            } catch (const py::error_already_set&) {
            } catch (const std::exception&) {
            }
        }
    } catch (const py::error_already_set&) {
    }
}

}  // namespace

bool diagnostics_on() {
    static const bool on = [] {
        const char* env = std::getenv("HOLMVANE_WARNINGS");
        if (env && std::strcmp(env, "1") == 0) return true;
        try {
            return py::module_::import("sys").attr("flags").attr("dev_mode").cast<bool>();
        } catch (const py::error_already_set&) {
            return false;
        }
    }();
    return on;
}

void add_warning_category(py::module_& m, const char* doc) {
    if (!g_category) {
        g_category = PyErr_NewExceptionWithDoc("holmvane.HolmvaneWarning", doc, PyExc_UserWarning, nullptr);
        if (!g_category) throw py::error_already_set();
    }
    m.attr("HolmvaneWarning") = py::handle(g_category);
    apply_warning_options();
}

PyObject* warning_category() { return g_category ? g_category : PyExc_UserWarning; }

void watch_for_mistakes(py::handle func) {
    if (!diagnostics_on()) return;
    py::handle f = py::detail::get_function(func);
    if (!f || !PyCFunction_Check(f.ptr())) return;
    PyObject* record = PyCFunction_GET_SELF(f.ptr());
    if (!py::detail::function_record_ptr_from_PyObject(record)) return;
    if (!watched(shape_of(record).name)) return;
    reinterpret_cast<PyCFunctionObject*>(f.ptr())->m_ml->ml_meth =
        reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(diagnosing_dispatch));
}
