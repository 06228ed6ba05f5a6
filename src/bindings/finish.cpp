// Help text and the finishing of every bound function. The help comes from
// the typed stub through a header generated at build time (help_text.h), so
// help() and the editor's view of the stub say the same thing.
#include "bindings/finish.h"

#include <cstdlib>
#include <cstring>

#include "bindings/call_errors.h"
#include "bindings/diagnostics.h"
#include "bindings/help_text.h"

namespace py = pybind11;

namespace {

const char* help_for(const std::string& name, int form) {
    for (const HelpEntry& e : kHelp)
        if (e.form == form && name == e.name) return e.text;
    return nullptr;
}

// The docstring the binding library would build with the stub's help as the
// documentation of each form: the signature(s), each followed by its help.
void set_help(py::handle func, const std::string& qualname) {
    py::handle f = py::detail::get_function(func);
    if (!f || !PyCFunction_Check(f.ptr())) return;
    const auto* first = py::detail::function_record_ptr_from_PyObject(PyCFunction_GET_SELF(f.ptr()));
    if (!first) return;
    const bool overloaded = first->next != nullptr;
    std::string doc;
    if (overloaded) doc = std::string(first->name) + "(*args, **kwargs)\nOverloaded function.\n\n";
    int form = 0;
    for (auto* rec = first; rec; rec = rec->next, ++form) {
        if (form > 0) doc += "\n";
        if (overloaded) doc += std::to_string(form + 1) + ". ";
        doc += std::string(rec->name) + (rec->signature ? rec->signature : "()") + "\n";
        if (const char* help = help_for(qualname, form)) doc += "\n" + std::string(help) + "\n";
    }
    PyMethodDef* def = reinterpret_cast<PyCFunctionObject*>(f.ptr())->m_ml;
    std::free(const_cast<char*>(def->ml_doc));  // the binding library allocated it the same way
    def->ml_doc = strdup(doc.c_str());
}

}  // namespace

void finish_function(py::handle func, const std::string& qualname) {
    set_help(func, qualname);
    teach_refusals(func);
    watch_for_mistakes(func);
}

void finish_module(py::module_& m, py::class_<Engine>& cls) {
    m.doc() = kModuleHelp;
    if (const char* help = help_for("Zandrel", 0)) cls.attr("__doc__") = help;
    add_warning_category(m, help_for("HolmvaneWarning", 0));
    py::dict names = m.attr("__dict__");
    for (auto item : names)
        if (PyCFunction_Check(item.second.ptr())) finish_function(item.second, py::str(item.first));
    py::dict members = cls.attr("__dict__");
    for (auto item : members) {
        // Methods are the binding library's functions wrapped as instance
        // methods; the direct entry points (fast_calls.cpp) were finished
        // when they were installed.
        if (PyInstanceMethod_Check(item.second.ptr()))
            finish_function(item.second, "Zandrel." + std::string(py::str(item.first)));
    }
}
