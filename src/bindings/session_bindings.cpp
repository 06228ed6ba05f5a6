// The module's side of session recording and replay (see engine/session.h).
#include "bindings/session_bindings.h"

#include <memory>
#include <string>
#include <tuple>

#include "engine/session.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Shows `message` as a RuntimeWarning at the caller's line; a warning turned
// into an error raises.
void warn(const std::string& message) {
    if (message.empty()) return;
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0) throw py::error_already_set();
}

const char* mode_name(SessionMode mode) {
    return mode == SessionMode::record ? "record" : mode == SessionMode::replay ? "replay" : "live";
}

}  // namespace

void bind_session(py::module_& m) {
    std::string problem;
    set_session_request(session_request_from_environment(problem));
    warn(problem);

    // Sets what the next engine created does and returns the request it
    // replaces, as (mode, path, speed, hold, claimed), so it can be put back.
    m.def("_session", [](const std::string& mode, const std::string& path, double speed, bool hold, bool claimed) {
        const SessionRequest before = session_request();
        SessionRequest r;
        if (mode == "record") r.mode = SessionMode::record;
        else if (mode == "replay") r.mode = SessionMode::replay;
        else if (mode != "live") throw py::value_error("_session(): mode must be 'live', 'record' or 'replay'");
        r.path = path;
        r.speed = speed > 0.0 ? speed : 0.0;
        r.hold = hold;
        r.claimed = claimed;
        set_session_request(r);
        return std::make_tuple(std::string(mode_name(before.mode)), before.path, before.speed, before.hold,
                               before.claimed);
    }, "mode"_a, "path"_a = "", "speed"_a = 0.0, "hold"_a = false, "claimed"_a = false);
}

void bind_engine_constructor(py::class_<Engine>& cls) {
    cls.def(py::init([] {
        auto engine = std::make_unique<Engine>();
        warn(engine->session_notice);
        return engine;
    }));
}
