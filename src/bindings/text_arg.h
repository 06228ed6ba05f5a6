// The `str` argument type: a Python str (as UTF-8, valid for the duration of
// the call) or None, which reaches the engine as a null text. Unlike
// pybind11's own char* caster it refuses bytes and other types.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>

struct Text {
    const char* ptr = nullptr;
    std::size_t size = 0;  // UTF-8 bytes; larger than strlen(ptr) when the str holds a NUL
};

namespace pybind11::detail {
template <>
struct type_caster<Text> {
    PYBIND11_TYPE_CASTER(Text, const_name("str"));

    bool load(handle src, bool) {
        if (src.is_none()) {
            value.ptr = nullptr;
            return true;
        }
        if (!PyUnicode_Check(src.ptr())) return false;
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(src.ptr(), &size);
        if (!utf8) {  // e.g. lone surrogates: not encodable as UTF-8
            PyErr_Clear();
            return false;
        }
        value.ptr = utf8;
        value.size = static_cast<std::size_t>(size);
        return true;
    }

    static handle cast(const Text& t, return_value_policy, handle) {
        return PyUnicode_FromString(t.ptr ? t.ptr : "");
    }
};
}  // namespace pybind11::detail
