// How Python values become engine arguments. Every binding file includes
// this header, so the same rules hold for every call:
// - int parameters are signed 32-bit: int, bool or any object with __index__,
//   within -2^31 .. 2^31-1; floats, Fractions, Decimals and strings are refused;
// - colours are unsigned 32-bit: the same, within 0 .. 2^32-1;
// - float parameters take a float, an int or any object with __float__;
// - `Text` is a str (as UTF-8, valid for the duration of the call) or None,
//   which reaches the engine as a null text; bytes and other types are refused.
// - `TextList` (list[str]) and `ColorList` (list[int] of colours) take any
//   iterable other than str and bytes (lists, tuples, generators, sets,
//   dictionary views); each element is converted as a `Text` or a colour.
// - `FileName` is a file name: a str encoded as Python encodes file names
//   (os.fsencode), any os.PathLike such as pathlib.Path, or None (a null text).
// - `self` must be a Zandrel whose __init__ ran (Zandrel.__new__ alone gives
//   an object with no engine behind it).
// A refused argument is a TypeError raised before the engine is called.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/engine.h"

struct Text {
    const char* ptr = nullptr;
    std::size_t size = 0;  // UTF-8 bytes; larger than strlen(ptr) when the str holds a NUL

    // False when the str holds a NUL: as a C text it would end early, so a
    // file name would name another file and a value would lose its tail.
    bool whole() const { return !ptr || std::strlen(ptr) == size; }
};

// The texts of a list[str] argument as the engine takes them: `size()`
// pointers to UTF-8 texts (null for a None element), valid for the call.
// The converted sequence is kept, so elements made by a generator live on.
template <typename T>
class ValueList {
public:
    const T* data() const { return heap_ ? heap_.get() : inline_; }
    int64_t size() const { return size_; }

    // Room for n values; short lists need no allocation.
    T* reserve(int64_t n) {
        size_ = n;
        if (n <= kInline) return inline_;
        heap_.reset(new T[static_cast<std::size_t>(n)]);
        return heap_.get();
    }
    pybind11::object keep;

private:
    static constexpr int64_t kInline = 32;
    T inline_[kInline] = {};
    std::unique_ptr<T[]> heap_;
    int64_t size_ = 0;
};
using TextList = ValueList<const char*>;
using ColorList = ValueList<uint32_t>;

// A file name as the system sees it. A str is encoded the way Python encodes
// file names (os.fsencode: the file-system encoding with surrogate escapes, so
// a name Python read from the system names the same bytes again); an
// os.PathLike gives its os.fspath (a str encoded the same way, or bytes taken
// as they are); None is a null text. Plain bytes and other types are refused.
// A str that cannot be encoded at all (a surrogate outside the escapes) is
// still accepted, so loaders never raise for a str: it names no file and is
// not whole(), and the call fails as for a file that cannot be opened.
struct FileName {
    const char* ptr = nullptr;
    std::size_t size = 0;          // bytes; larger than strlen(ptr) when the name holds a NUL
    bool encodable = true;
    pybind11::object bytes;        // owns the bytes ptr points into, for the duration of the call

    // False for a name holding a NUL (it would name another file) or one that
    // could not be encoded.
    bool whole() const { return encodable && (!ptr || std::strlen(ptr) == size); }
};

namespace pybind11::detail {

// Reads an int-like object (an int, a bool, or an object with __index__) as
// a 64-bit integer; false for anything else or when it does not fit.
inline bool load_index(handle src, long long& out) {
    PyObject* obj = src.ptr();
    if (!obj || PyFloat_Check(obj)) return false;
    int overflow = 0;
    if (PyLong_Check(obj)) {  // ints and bools: the common case, no conversion needed
        out = PyLong_AsLongLongAndOverflow(obj, &overflow);
        return !overflow;
    }
    if (!PyIndex_Check(obj)) return false;
    object number = reinterpret_steal<object>(PyNumber_Index(obj));
    if (!number) {
        PyErr_Clear();
        return false;
    }
    out = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow || (out == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return false;
    }
    return true;
}

// A 32-bit int parameter: refuses values outside the type's range.
template <typename T>
class int32_caster {
public:
    PYBIND11_TYPE_CASTER(T, const_name("int"));

    bool load(handle src, bool) {
        long long v = 0;
        if (!load_index(src, v) || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return false;
        value = static_cast<T>(v);
        return true;
    }

    static handle cast(T v, return_value_policy, handle) { return PyLong_FromLongLong(static_cast<long long>(v)); }
};

template <>
class type_caster<int32_t> : public int32_caster<int32_t> {};
template <>
class type_caster<uint32_t> : public int32_caster<uint32_t> {};

template <>
class type_caster<double> {
public:
    PYBIND11_TYPE_CASTER(double, const_name("float"));

    bool load(handle src, bool) {
        PyObject* obj = src.ptr();
        if (!obj) return false;
        if (PyFloat_Check(obj)) {
            value = PyFloat_AS_DOUBLE(obj);
            return true;
        }
        if (!PyLong_Check(obj) && !PyIndex_Check(obj) &&
            !(Py_TYPE(obj)->tp_as_number && Py_TYPE(obj)->tp_as_number->nb_float))
            return false;
        const double v = PyFloat_AsDouble(obj);
        if (v == -1.0 && PyErr_Occurred()) {  // e.g. an int too large for a double
            PyErr_Clear();
            return false;
        }
        value = v;
        return true;
    }

    static handle cast(double v, return_value_policy, handle) { return PyFloat_FromDouble(v); }
};

template <>
class type_caster<Engine> : public type_caster_base<Engine> {
public:
    bool load(handle src, bool convert) {
        if (!type_caster_base<Engine>::load(src, convert) || !value) return false;
        auto* inst = reinterpret_cast<instance*>(src.ptr());
        return inst->get_value_and_holder(get_type_info(typeid(Engine)), false).holder_constructed();
    }
};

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

// A list argument: any iterable but str and bytes, turned into a list or
// tuple once (lists and tuples are used as they are), then each element
// converted by `Convert`. An iterable that fails while it is walked raises
// its own exception; anything that is not iterable is a TypeError.
template <typename List, typename Convert>
bool load_list(handle src, List& out, Convert convert) {
    PyObject* obj = src.ptr();
    if (!obj || PyUnicode_Check(obj) || PyBytes_Check(obj)) return false;
    PyObject* seq = PySequence_Fast(obj, "a sequence is required");
    if (!seq) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw error_already_set();
        PyErr_Clear();
        return false;
    }
    out.keep = reinterpret_steal<object>(seq);
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
    PyObject** elements = PySequence_Fast_ITEMS(seq);
    auto* values = out.reserve(n);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (!convert(elements[i], values[i])) return false;
    return true;
}

template <>
struct type_caster<TextList> {
    PYBIND11_TYPE_CASTER(TextList, const_name("list[str]"));

    bool load(handle src, bool) {
        return load_list(src, value, [](PyObject* e, const char*& out) {
            if (PyUnicode_CheckExact(e) && PyUnicode_IS_READY(e) && PyUnicode_IS_COMPACT_ASCII(e)) {
                out = static_cast<const char*>(PyUnicode_DATA(e));  // ASCII is its own UTF-8, NUL-terminated
                return true;
            }
            type_caster<Text> text;
            if (!text.load(e, false)) return false;
            out = static_cast<Text&>(text).ptr;
            return true;
        });
    }
};

template <>
struct type_caster<ColorList> {
    PYBIND11_TYPE_CASTER(ColorList, const_name("list[int]"));

    bool load(handle src, bool) {
        return load_list(src, value, [](PyObject* e, uint32_t& out) {
            if (PyLong_CheckExact(e)) {  // the common case, without the general int path
                int overflow = 0;
                const long long v = PyLong_AsLongLongAndOverflow(e, &overflow);
                out = static_cast<uint32_t>(v);
                return !overflow && v >= 0 && v <= 0xFFFFFFFFll;
            }
            type_caster<uint32_t> color;
            if (!color.load(e, false)) return false;
            out = static_cast<uint32_t>(color);
            return true;
        });
    }
};

template <>
struct type_caster<FileName> {
    PYBIND11_TYPE_CASTER(FileName, const_name("str | os.PathLike"));

    bool load(handle src, bool) {
        value = FileName{};
        PyObject* obj = src.ptr();
        if (!obj) return false;
        if (obj == Py_None) return true;
        object name;
        if (PyUnicode_Check(obj)) {
            name = reinterpret_borrow<object>(src);
        } else {
            if (PyBytes_Check(obj) || PyByteArray_Check(obj)) return false;
            name = reinterpret_steal<object>(PyOS_FSPath(obj));  // TypeError for anything not path-like
            if (!name) {
                PyErr_Clear();
                return false;
            }
        }
        if (PyUnicode_Check(name.ptr())) {
            value.bytes = reinterpret_steal<object>(PyUnicode_EncodeFSDefault(name.ptr()));
            if (!value.bytes) {
                PyErr_Clear();
                value.ptr = "";
                value.encodable = false;
                return true;
            }
        } else {
            value.bytes = std::move(name);  // os.PathLike giving bytes
        }
        value.ptr = PyBytes_AS_STRING(value.bytes.ptr());
        value.size = static_cast<std::size_t>(PyBytes_GET_SIZE(value.bytes.ptr()));
        return true;
    }
};
}  // namespace pybind11::detail
