// Reading the parameter lists of bound functions from the binding library's
// records, and matching a call's arguments to them.
#include "bindings/call_forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace py = pybind11;

namespace {

// The binding library's signature text "(self: _holmvane.Zandrel, x: int,
// color: int = 4278190080) -> None" cut into its parameter texts.
std::vector<std::string> parameter_texts(const std::string& signature) {
    // The example signature gives "self: _holmvane.Zandrel", "x: int" and "color: int =
    // 4278190080".
    std::vector<std::string> out;
    const size_t open = signature.find('(');
    if (open == std::string::npos) return out;
    int depth = 0;
    std::string current;
    for (size_t i = open + 1; i < signature.size(); ++i) {
        const char c = signature[i];
        // `depth` counts open brackets and inner parentheses, so the comma in "dict[str, int]"
        // does not split a parameter. The first `)` at depth 0 ends the list.
        if (c == '[' || c == '(') ++depth;
        if (c == ']' || (c == ')' && depth > 0)) --depth;
        else if (c == ')') break;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
            // Assumes the ", " separator the signature text uses.
            ++i;  // the space after the comma
            continue;
        }
        current += c;
    }
    // Flushes the last parameter. "()" gives an empty list.
    if (!current.empty()) out.push_back(current);
    return out;
}

ParamKind kind_of(const std::string& type, const std::string& name) {
    // An `int` parameter whose name contains "color", such as "fill_color", is treated as a
    // colour.
    if (type == "int") return name.find("color") != std::string::npos ? ParamKind::color : ParamKind::integer;
    if (type == "float") return ParamKind::number;
    if (type == "bool") return ParamKind::flag;
    if (type == "str") return ParamKind::text;
    if (type == "str | os.PathLike") return ParamKind::file_name;
    if (type == "list[str]") return ParamKind::text_list;
    if (type == "list[int]") return ParamKind::color_list;
    return ParamKind::other;
}

// A default as the user would write it: colours in hex, None and texts as Python shows them.
std::string default_shown(const std::string& text, ParamKind kind) {
    if (kind == ParamKind::color) {
        char buf[24];
        // The decimal default is reprinted in hex: "4278190080" gives "0xFF000000".
        std::snprintf(buf, sizeof buf, "0x%08llX", std::strtoull(text.c_str(), nullptr, 10));
        return buf;
    }
    return text;
}

CallForm read_form(const py::detail::function_record& rec, const std::string& function_name) {
    CallForm form;
    const std::vector<std::string> texts = parameter_texts(rec.signature ? rec.signature : "");
    // Methods drop their first text, the `self` parameter.
    for (size_t i = rec.is_method ? 1 : 0; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        const size_t colon = t.find(": ");
        // A text without ": " is skipped, so it takes no part in binding.
        if (colon == std::string::npos) continue;
        Param p;
        p.name = t.substr(0, colon);
        std::string type = t.substr(colon + 2);
        const size_t eq = type.find(" = ");
        if (eq != std::string::npos) {
            p.has_default = true;
            p.default_text = type.substr(eq + 3);
            type.resize(eq);
        }
        // Unnamed parameters (the colour getters') are taken by position only.
        if (rec.args.empty() && p.name.rfind("arg", 0) == 0) {
            p.keyword = false;
            if (function_name.rfind("COLOR_GET_", 0) == 0) p.name = "color";
        }
        p.kind = kind_of(type, p.name);
        p.default_text = default_shown(p.default_text, p.kind);
        form.params.push_back(std::move(p));
    }
    return form;
}

}  // namespace

const CallShape& shape_of(PyObject* record) {
    // Shapes are cached for the life of the process, keyed by the first record. A null record
    // caches an empty shape, which `explain` turns into "".
    static std::map<const void*, std::unique_ptr<CallShape>> shapes;
    const py::detail::function_record* first = py::detail::function_record_ptr_from_PyObject(record);
    auto& slot = shapes[first];
    if (slot) return *slot;
    slot = std::make_unique<CallShape>();
    if (!first) return *slot;
    slot->name = first->name;
    slot->is_method = first->is_method;
    slot->is_constructor = first->is_constructor;
    // A constructor is named after its class, taken from the record's scope.
    if (slot->is_constructor) slot->name = py::str(first->scope.attr("__name__"));
    // Each overload in the record chain becomes one form, in chain order.
    for (auto* rec = first; rec; rec = rec->next) slot->forms.push_back(read_form(*rec, first->name));
    return *slot;
}

BoundArgs bind_args(const CallShape& shape, const CallForm& form, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames) {
    BoundArgs out;
    const auto& params = form.params;
    out.values.assign(params.size(), nullptr);
    const std::string call = shape.name + "()";
    // Too many positional arguments for this form, e.g. "f() takes 2 arguments, got 3: call it as
    // f(x, y)".
    if (static_cast<size_t>(nargs) > params.size()) {
        const std::string takes = params.empty() ? "no arguments"
                                  : std::to_string(params.size()) + (params.size() == 1 ? " argument" : " arguments");
        out.problem = call + " takes " + takes + ", got " + std::to_string(nargs) + ": call it as " +
                      form_text(shape, form);
        return out;
    }
    for (Py_ssize_t i = 0; i < nargs; ++i) out.values[static_cast<size_t>(i)] = args[i];
    const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        // A keyword name that cannot be read as UTF-8 is shown as "?".
        const char* key = PyUnicode_AsUTF8(PyTuple_GET_ITEM(kwnames, k));
        if (!key) {
            PyErr_Clear();
            key = "?";
        }
        size_t i = 0;
        while (i < params.size() && params[i].name != key) ++i;
        // `i < params.size()` means the name exists but is positional only. Otherwise the name is
        // unknown.
        if (i == params.size() || !params[i].keyword) {
            if (i < params.size()) {
                out.problem = call + " takes " + key + " by position only: " + form_text(shape, form);
                return out;
            }
            std::string names;
            for (const Param& p : params) {
                if (!p.keyword) continue;
                names += names.empty() ? "" : ", ";
                names += p.name;
            }
            out.problem = call + " has no parameter named '" + key + "' (" +
                          (names.empty() ? std::string("it takes no keywords") : "its parameters are " + names) + ")";
            // The closest accepted name, chosen as Python's own "Did you mean" does.
            try {
                py::list candidates;
                for (const Param& p : params)
                    if (p.keyword) candidates.append(p.name);
                // One suggestion at most, using `difflib`'s default closeness cutoff. Any Python
                // error drops the hint only.
                py::list close = py::module_::import("difflib").attr("get_close_matches")(key, candidates, 1);
                if (!close.empty()) out.problem += "; did you mean '" + close[0].cast<std::string>() + "'?";
            } catch (const py::error_already_set&) {
            }
            return out;
        }
        // A slot already filled by position means the keyword repeats it.
        if (out.values[i]) {
            out.problem = call + " got " + params[i].name + " twice (by position and by keyword)";
            return out;
        }
        // Keyword values follow the positional ones in the vectorcall `args` array.
        out.values[i] = args[nargs + k];
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // A slot still null with no default is a missing required argument.
        if (!out.values[i] && !params[i].has_default) {
            out.problem = call + " is missing " + params[i].name + ": call it as " + form_text(shape, form);
            return out;
        }
    }
    return out;
}

PyObject* arg_named(const CallForm& form, const BoundArgs& bound, const char* name) {
    for (size_t i = 0; i < form.params.size() && i < bound.values.size(); ++i)
        if (form.params[i].name == name) return bound.values[i];
    return nullptr;
}

std::string form_text(const CallShape& shape, const CallForm& form) {
    // Builds e.g. "draw(x, y, color=0xFFFFFFFF)", with defaults already converted by
    // `default_shown`.
    std::string s = shape.name + "(";
    bool first = true;
    for (const Param& p : form.params) {
        if (!first) s += ", ";
        first = false;
        s += p.name;
        if (p.has_default) s += "=" + p.default_text;
    }
    return s + ")";
}
