// Recording and replaying a play session. A recording keeps, frame by frame,
// what the program saw of the outside world: the input snapshot of every
// `update`, every reading of the performance counter (frame delta, FPS and
// `get_time` all derive from it), the answers of message boxes and the seed
// of the process-wide random generator. A replay feeds the same values back,
// so a program that depends on nothing else draws the same frames.
//
// The file (little-endian; "varint" is unsigned LEB128, at most 10 bytes;
// "zigzag" maps a signed value to a varint as 0, -1, 1, -2, ...):
//
//   header   8 bytes  magic "HVREC\r\n\x1a"
//            u16      version (kSessionVersion)
//            u16      bytes of header that follow (20 in version 1; a
//                     reader skips any it does not know)
//            u32 width, u32 height   the framebuffer of the first `open`
//            u32 seed                given to the random generator
//            u64 frequency           performance-counter ticks per second
//   records  one per `update`, then at most one end record:
//            u8 flags     bit 0 keys, 1 mouse position, 2 buttons, 3 wheel,
//                         4 window state, 5 window size changed;
//                         bit 6 events come first; bit 7 end record (events
//                         only, nothing follows it)
//            [bit 6]  varint count, then the events in the order they happened
//            [bit 0]  varint count, then each key code that went down or up (varint < 512)
//            [bit 1]  zigzag dx, zigzag dy   mouse motion in framebuffer pixels
//            [bit 2]  u8 buttons             bit 0 left, 1 right, 2 middle
//            [bit 3]  zigzag wheel           this frame's wheel delta (absent: 0)
//            [bit 4]  u8 window              bit 0 closed, 1 focus, 2 hidden, 3 active
//            [bit 5]  varint width, varint height   the window's size
//            varint ticks                   counter ticks since the previous reading
//   events   u8 kind, then: 1 clock reading: varint ticks since the previous
//            reading; 2 message box answer: u8; 3 `open`: a u8 of flag bits
//            0..5 and the fields they name, then varint ticks (the snapshot
//            `open` takes).
//
// Every value but the wheel is stored as a change from the one before, so a
// frame with no input costs two bytes. A record that ends early or holds a
// value out of range ends the session after the last whole record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"

struct WindowState;

constexpr uint16_t kSessionVersion = 1;

enum class SessionMode : uint8_t { live, record, replay };

// What the next engine created does; the first engine created under a
// request claims it, later ones run live.
struct SessionRequest {
    SessionMode mode = SessionMode::live;
    std::string path;
    double speed = 0.0;  // replay pacing: 0 as fast as possible, 1 real time, 2 twice as fast
    bool hold = false;   // at the end of a replay keep the last input instead of closing
    bool claimed = false;
};

// The process-wide request (set from the environment when the module loads,
// or by the program for engines it creates next).
SessionRequest session_request();
void set_session_request(const SessionRequest& request);

// The request the environment variables HOLMVANE_RECORD, HOLMVANE_REPLAY,
// HOLMVANE_REPLAY_SPEED and HOLMVANE_REPLAY_END make. A value it cannot use
// is described in `problem` and left out.
SessionRequest session_request_from_environment(std::string& problem);

// The state a session carries from record to record: the input snapshot and
// the window's state as the program saw them.
struct SessionState {
    int32_t keys[kKeyCount] = {};
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    uint8_t buttons = 0;
    int32_t wheel = 0;
    uint8_t window = 0;
    int32_t window_width = 0;
    int32_t window_height = 0;
};

// A session file read whole and checked: the records up to the last whole one.
struct SessionFile {
    uint16_t version = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t seed = 0;
    uint64_t frequency = 0;
    std::vector<uint8_t> bytes;
    size_t records_begin = 0;
    size_t records_end = 0;  // just past the last whole record
    uint64_t frames = 0;
    bool damaged = false;    // something followed the last whole record
};

enum class SessionLoad : uint8_t { ok, missing, not_a_session, newer_version };

// Reads and checks a session file held in memory. Never reads outside `data`.
SessionLoad parse_session(const uint8_t* data, size_t size, SessionFile& out);

class Session {
public:
    // The session the current request asks for, claiming the request, or
    // null when the engine runs live. `notice` tells what went wrong with
    // the request (a file that cannot be written or read), empty otherwise.
    static std::unique_ptr<Session> claim(std::string& notice);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool replaying() const { return mode_ == SessionMode::replay; }
    double speed() const { return speed_; }

    // Hooks where the engine meets the world. Each takes the live reading and
    // returns (or leaves in place) the one the program sees.
    uint64_t opened(Input& input, WindowState& win, int32_t width, int32_t height, uint64_t& frequency,
                    uint64_t now);
    uint64_t frame(Input& input, WindowState& win, uint64_t now);
    uint64_t clock(uint64_t now);
    // Replay: the recorded answer of the next message box, or -1 for none.
    int32_t recorded_answer();
    void message_answered(int32_t answer);

private:
    Session() = default;
    void write_header(int32_t width, int32_t height, uint64_t frequency);
    void add_event(uint8_t kind);
    uint8_t encode_state(const Input& input, const WindowState& win, std::vector<uint8_t>& out);
    void take_events(std::vector<uint8_t>& out);
    void put(const std::vector<uint8_t>& bytes);
    void finish();
    void start_record();
    bool take_event(uint8_t kind, uint64_t& ticks, int32_t& answer);
    void show_state(Input& input, WindowState& win) const;

    SessionMode mode_ = SessionMode::live;
    double speed_ = 0.0;
    bool hold_ = false;
    uint32_t seed_ = 0;
    SessionState state_;       // as last written (record) or decoded (replay)
    uint64_t last_clock_ = 0;  // the previous counter reading the program saw

    // Recording.
    std::FILE* file_ = nullptr;
    bool header_written_ = false;
    std::vector<uint8_t> events_;  // encoded events since the last record
    uint32_t event_count_ = 0;
    std::vector<uint8_t> record_;  // scratch for one record
    uint32_t unflushed_ = 0;

    // Replaying.
    SessionFile file_data_;
    size_t cursor_ = 0;
    bool has_record_ = false;     // a record is under way: its flags and events are read
    uint8_t flags_ = 0;           // the current record's flags
    uint64_t events_left_ = 0;    // events of the current record not yet taken
    uint64_t last_ticks_ = 0;     // the last frame's ticks, repeated once the replay has ended
};
