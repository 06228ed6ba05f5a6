// Module functions for save files (save_int ... delete_save) and the
// utilities (random, overlap tests, distance). They need no Zandrel object.
#include "bindings/save_bindings.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bindings/conversions.h"
#include "save/save_store.h"
#include "save/utility.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A str holding a NUL cannot be written to or named in a save file (the file
// holds C texts, so everything after the NUL would be lost or point elsewhere):
// such an argument, or a file name that cannot be encoded, makes the call fail
// like a bad key.
template <typename T>
bool usable(const T& t) {
    return t.whole();
}

std::string_view view(const Text& t) {
    return t.ptr ? std::string_view(t.ptr, t.size) : std::string_view();
}

}  // namespace

void bind_save(py::module_& m) {
    m.def("save_int", [](FileName filename, Text key, int32_t value) {
        return usable(filename) && usable(key) && save_int(filename.ptr, key.ptr, value);
    }, "filename"_a, "key"_a, "value"_a);
    m.def("save_float", [](FileName filename, Text key, double value) {
        return usable(filename) && usable(key) && save_float(filename.ptr, key.ptr, value);
    }, "filename"_a, "key"_a, "value"_a);
    m.def("save_string", [](FileName filename, Text key, Text value) {
        return usable(filename) && usable(key) && usable(value) && save_string(filename.ptr, key.ptr, value.ptr);
    }, "filename"_a, "key"_a, "value"_a);
    m.def("load_int", [](FileName filename, Text key, int32_t default_value) {
        if (!usable(filename) || !usable(key)) return default_value;
        return load_int(filename.ptr, key.ptr, default_value);
    }, "filename"_a, "key"_a, "default_value"_a = 0);
    m.def("load_float", [](FileName filename, Text key, double default_value) -> double {
        if (!usable(filename) || !usable(key)) return static_cast<float>(default_value);
        return load_float(filename.ptr, key.ptr, default_value);
    }, "filename"_a, "key"_a, "default_value"_a = 0.0);
    // The result is decoded as UTF-8; bytes that are not raise UnicodeDecodeError.
    m.def("load_string", [](FileName filename, Text key, Text default_value) {
        if (!usable(filename) || !usable(key)) return std::string(view(default_value));
        return load_string(filename.ptr, key.ptr, view(default_value));
    }, "filename"_a, "key"_a, "default_value"_a = "");
    m.def("has_save_key", [](FileName filename, Text key) {
        return usable(filename) && usable(key) && has_save_key(filename.ptr, key.ptr);
    }, "filename"_a, "key"_a);
    m.def("delete_save_key", [](FileName filename, Text key) {
        return usable(filename) && usable(key) && delete_save_key(filename.ptr, key.ptr);
    }, "filename"_a, "key"_a);
    m.def("delete_save", [](FileName filename) {
        return usable(filename) && delete_save(filename.ptr);
    }, "filename"_a);
}

void bind_utilities(py::module_& m) {
    m.def("random", [](int32_t min_val, int32_t max_val) { return random(min_val, max_val); },
          "min_val"_a, "max_val"_a);
    m.def("rect_overlap", &rect_overlap, "x1"_a, "y1"_a, "w1"_a, "h1"_a, "x2"_a, "y2"_a, "w2"_a, "h2"_a);
    m.def("circle_overlap", &circle_overlap, "cx1"_a, "cy1"_a, "r1"_a, "cx2"_a, "cy2"_a, "r2"_a);
    m.def("point_in_rect", &point_in_rect, "px"_a, "py"_a, "x"_a, "y"_a, "w"_a, "h"_a);
    m.def("distance", [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) -> double {
        return distance(x1, y1, x2, y2);
    }, "x1"_a, "y1"_a, "x2"_a, "y2"_a);
}
