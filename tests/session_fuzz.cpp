// A fuzz of the session reader, built by test_replay.py with AddressSanitizer
// and UndefinedBehaviorSanitizer: mutations of a real recording (bit flips,
// bytes set to varint edge values, runs inserted, bytes deleted, cuts), each
// checked by the reader and then replayed through the engine's hooks until
// the replay ends. A fault stops the program with the sanitizer's report.
//
//   session_fuzz SEED_FILE ITERATIONS WORK_FILE     prints "ok"
//
// Built with clang's -fsanitize=fuzzer and -DHOLMVANE_LIBFUZZER it is a
// libFuzzer target instead.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/session.h"

namespace {

std::string g_work = "/tmp/holmvane-session-fuzz.hvrec";

// Reads `data` as a session file, then replays it from a file as an engine would.
void check(const uint8_t* data, size_t size, bool hold) {
    SessionFile parsed;
    parse_session(data, size, parsed);

    std::FILE* f = std::fopen(g_work.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    SessionRequest request;
    request.mode = SessionMode::replay;
    request.path = g_work;
    request.hold = hold;
    set_session_request(request);
    std::string notice;
    std::unique_ptr<Session> session = Session::claim(notice);
    if (!session) return;
    Input input;
    WindowState win;
    uint64_t frequency = 1000000000;
    session->opened(input, win, 64, 48, frequency, 1);
    for (int frame = 0; frame < 3000 && !win.closed; ++frame) {
        session->clock(0);
        session->recorded_answer();
        session->frame(input, win, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size, size % 2 == 1);
    return 0;
}

#ifndef HOLMVANE_LIBFUZZER
namespace {

uint64_t g_state = 0x9E3779B97F4A7C15u;
uint64_t next(uint64_t bound) {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return bound ? g_state % bound : 0;
}

void mutate(std::vector<uint8_t>& d) {
    const uint8_t edges[] = {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xC0, 0xFF};
    for (uint64_t n = 1 + next(16); n > 0; --n) {
        const size_t at = next(d.size() + 1);
        switch (next(5)) {
            case 0: if (at < d.size()) d[at] ^= static_cast<uint8_t>(1u << next(8)); break;
            case 1: if (at < d.size()) d[at] = edges[next(sizeof edges)]; break;
            case 2: d.insert(d.begin() + static_cast<long>(at), 1 + next(11), edges[next(sizeof edges)]); break;
            case 3: d.erase(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(std::min(d.size(), at + 1 + next(8)))); break;
            default: d.resize(at); break;
        }
    }
    if (next(4) == 0 && d.size() >= 10) d[8] = 1, d[9] = 0;  // keep the version readable: reach the records
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return std::puts("usage: session_fuzz SEED_FILE ITERATIONS WORK_FILE"), 2;
    std::vector<uint8_t> seed;
    if (std::FILE* f = std::fopen(argv[1], "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) seed.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    g_work = argv[3];
    const long iterations = std::atol(argv[2]);
    check(seed.data(), seed.size(), false);
    for (long i = 0; i < iterations; ++i) {
        std::vector<uint8_t> d = seed;
        mutate(d);
        check(d.data(), d.size(), i % 2 == 1);
    }
    std::puts("ok");
    return 0;
}
#endif
