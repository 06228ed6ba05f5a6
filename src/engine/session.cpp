// Session recording and replay: the request, the file reader and checker,
// the writer, and the hooks the engine calls. The format is described in
// session.h.
#include "engine/session.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/engine.h"

namespace {

// The first 8 bytes of every session file; `write_header` writes them and `parse_session` compares
// them.
constexpr uint8_t kMagic[8] = {'H', 'V', 'R', 'E', 'C', '\r', '\n', 0x1A};
// The header length that gets written; `parse_session` accepts any larger value and skips the
// bytes it does not know.
constexpr uint16_t kHeaderRest = 20;  // width, height, seed, frequency
constexpr size_t kHeaderSize = 12 + kHeaderRest;

// Record flags.
constexpr uint8_t kKeys = 0x01, kMouse = 0x02, kButtons = 0x04, kWheel = 0x08, kWindow = 0x10, kSize = 0x20;
// kStateFlags covers bits 0..5, the state fields; kEvents and kEnd describe the record's shape,
// and an end record may not carry state bits.
constexpr uint8_t kStateFlags = 0x3F, kEvents = 0x40, kEnd = 0x80;
// Event kinds.
constexpr uint8_t kClock = 1, kMessage = 2, kOpen = 3;
// Window state bits.
constexpr uint8_t kClosed = 0x01, kFocus = 0x02, kHidden = 0x04, kActive = 0x08;

// The count is of `put` calls, not of bytes.
constexpr uint32_t kFlushEvery = 30;  // records between flushes: a crash loses at most half a second at 60 FPS
// `read_file` stops at this size, so records past the cut are never seen.
constexpr size_t kLargestFile = size_t{256} << 20;     // bytes read from a session file, at most
// Held as int64 so that `Reader::int32` can do its range arithmetic without overflowing.
constexpr int64_t kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

// Process-wide. `Session::claim` sets `claimed`, so only the first engine that claims a non-live
// request gets a session.
SessionRequest g_request;

// Reads the file format's primitives; a read past the end (or a malformed
// number) clears `ok` and yields 0, so a caller checks once at the end.
struct Reader {
    // The next unread byte; every read moves it forward and never past `end`.
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    uint8_t byte() {
        if (p >= end) return ok = false, 0;
        return *p++;
    }
    // Seven bits per byte, lowest first, with 0x80 meaning more bytes follow. For example 0xAC
    // 0x02 gives 0x2C | 2<<7 = 300. The tenth byte (shift 63) has one bit left, so only 0 or 1 is
    // accepted there.
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end) return ok = false, 0;
            const uint8_t b = *p++;
            if (shift == 63 && b > 1) return ok = false, 0;
            v |= uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return v;
        }
        return ok = false, 0;
    }
    int64_t zigzag() {
        const uint64_t v = varint();
        // Undoes the zigzag mapping: 0→0, 1→-1, 2→1, 3→-2. For 3 this is (3>>1) ^ -1 = 1 ^ -1 =
        // -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // A signed value that has to land in the 32-bit range.
    int32_t int32(int64_t base, int64_t delta) {
        // `delta` is bounded first so that `base + delta` cannot overflow int64; a delta outside
        // that span could never land in the int32 range from an int32 base anyway. For example
        // base 100 with delta -200 gives -100.
        if (delta > kInt32Max - kInt32Min || delta < kInt32Min - kInt32Max) return ok = false, 0;
        const int64_t v = base + delta;
        if (v < kInt32Min || v > kInt32Max) return ok = false, 0;
        return static_cast<int32_t>(v);
    }
    uint32_t u32() {
        uint32_t v = 0;
        // Little-endian. A short read makes `byte()` return 0 for the missing bytes and clears
        // `ok`.
        for (int i = 0; i < 4; ++i) v |= uint32_t{byte()} << (8 * i);
        return v;
    }
};

// The encoder counterpart of `Reader::varint`: 300 is written as 0xAC (low 7 bits plus the
// continuation bit) then 0x02.
void put_varint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

void put_zigzag(std::vector<uint8_t>& out, int64_t v) {
    // Doubles the value and XORs in its sign spread over all bits: -2 becomes (-4 as unsigned) ^
    // all-ones = 3, matching the decoder.
    put_varint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

// Writes the `bytes` lowest bytes of `v`, least significant first.
void put_le(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Applies the fields named by `flags` (bits 0..5) to `s`.
bool read_state(Reader& r, uint8_t flags, SessionState& s) {
    // Keys are stored as toggles: each listed code flips its slot. A duplicate code therefore
    // flips the slot back, and the count cannot exceed the number of slots.
    if (flags & kKeys) {
        const uint64_t count = r.varint();
        if (count > kKeyCount) return false;
        // Stops early on a short read; `r.ok` is reported at the end.
        for (uint64_t i = 0; i < count && r.ok; ++i) {
            const uint64_t code = r.varint();
            if (code >= kKeyCount) return false;
            s.keys[code] = !s.keys[code];
        }
    }
    if (flags & kMouse) {
        // Motion deltas are added to the previous position, and the sum must stay within int32.
        s.mouse_x = r.int32(s.mouse_x, r.zigzag());
        s.mouse_y = r.int32(s.mouse_y, r.zigzag());
    }
    if (flags & kButtons) {
        s.buttons = r.byte();
        if (s.buttons > 7) return false;
    }
    // The wheel is absolute per frame, not a change, so a record without bit 3 resets it to 0.
    s.wheel = (flags & kWheel) ? r.int32(0, r.zigzag()) : 0;
    if (flags & kWindow) {
        s.window = r.byte();
        if (s.window > 15) return false;
    }
    if (flags & kSize) {
        const uint64_t w = r.varint(), h = r.varint();
        // The size is stored absolute, not as a change; values above INT32_MAX are rejected before
        // the narrowing cast.
        if (w > uint64_t{kInt32Max} || h > uint64_t{kInt32Max}) return false;
        s.window_width = static_cast<int32_t>(w);
        s.window_height = static_cast<int32_t>(h);
    }
    return r.ok;
}

// Reads one event; an `open` event applies its snapshot to `s`.
bool read_event(Reader& r, SessionState& s, uint8_t& kind, uint64_t& ticks, int32_t& answer) {
    // Each event starts with its kind byte; an unknown kind fails the read.
    kind = r.byte();
    ticks = 0;
    answer = 0;
    if (kind == kClock) {
        ticks = r.varint();
    } else if (kind == kMessage) {
        answer = r.byte();
        // Only answers 1..3 are accepted, which is also why `recorded_answer` can use -1 to mean
        // none.
        if (answer < 1 || answer > 3) return false;
    } else if (kind == kOpen) {
        const uint8_t flags = r.byte();
        // An open event carries its own state flags, and only bits 0..5 are allowed in them.
        if ((flags & ~kStateFlags) || !read_state(r, flags, s)) return false;
        ticks = r.varint();
    } else {
        return false;
    }
    return r.ok;
}

// Reads a record's flags and its event count.
bool read_head(Reader& r, uint8_t& flags, uint64_t& events) {
    flags = r.byte();
    if ((flags & kEnd) && (flags & kStateFlags)) return false;
    events = (flags & kEvents) ? r.varint() : 0;
    // Every event takes at least two bytes: a larger count cannot be whole.
    if (events > static_cast<uint64_t>(r.end - r.p) / 2) return false;
    return r.ok;
}

// Reads a whole file into `out`, at most kLargestFile bytes; false when it
// cannot be opened (errno tells why).
bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    // The `min` trims the last chunk so that `out` ends exactly at kLargestFile. The function
    // reports true even when a read error stops the loop early.
    while (out.size() < kLargestFile && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + std::min(n, kLargestFile - out.size()));
    std::fclose(f);
    return true;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

// Returns a copy, so changing the result does not change the request.
SessionRequest session_request() { return g_request; }

void set_session_request(const SessionRequest& request) { g_request = request; }

SessionRequest session_request_from_environment(std::string& problem) {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    SessionRequest r;
    // A set HOLMVANE_REPLAY wins: HOLMVANE_RECORD is then ignored and only reported in `problem`.
    const std::string record = env("HOLMVANE_RECORD"), replay = env("HOLMVANE_REPLAY");
    if (!replay.empty()) {
        r.mode = SessionMode::replay;
        r.path = replay;
        if (!record.empty())
            problem = "HOLMVANE_RECORD and HOLMVANE_REPLAY are both set; the game replays " + quoted(replay) +
                      " and records nothing";
    } else if (!record.empty()) {
        r.mode = SessionMode::record;
        r.path = record;
    }
    const std::string speed = env("HOLMVANE_REPLAY_SPEED"), end = env("HOLMVANE_REPLAY_END");
    if (!speed.empty()) {
        char* stop = nullptr;
        const double v = std::strtod(speed.c_str(), &stop);
        // strtod must consume the whole string. "2.5" is taken, while "2x", "-1" and NaN (which
        // fails `v >= 0.0`) are rejected and leave the speed at 0.
        if (stop && *stop == 0 && v >= 0.0 && v <= 1000.0) r.speed = v;
        else problem = "HOLMVANE_REPLAY_SPEED=" + quoted(speed) +
                       " is not a speed (0 as fast as possible, 1 real time); the replay runs as fast as it can";
    }
    // An empty value or "close" both leave `hold` false without reporting a problem.
    if (end == "hold") r.hold = true;
    else if (!end.empty() && end != "close")
        problem = "HOLMVANE_REPLAY_END=" + quoted(end) +
                  " is neither 'hold' nor 'close'; the replay closes the window at its end";
    return r;
}

// Open, check the header, walk the records, stop at the first one that is
// not whole.
SessionLoad parse_session(const uint8_t* data, size_t size, SessionFile& out) {
    // Reset first, so every early return leaves the defaults in place.
    out = SessionFile{};
    // 10 bytes is the least that holds the magic and the version.
    if (size < 10 || std::memcmp(data, kMagic, sizeof kMagic) != 0) return SessionLoad::not_a_session;
    out.version = static_cast<uint16_t>(data[8] | data[9] << 8);
    if (out.version == 0) return SessionLoad::not_a_session;
    if (out.version > kSessionVersion) return SessionLoad::newer_version;

    // One read per statement: the order of the reads is the order of the fields.
    Reader r{data + 10, data + size};
    const uint8_t rest_low = r.byte();
    const uint16_t rest = static_cast<uint16_t>(rest_low | r.byte() << 8);
    const uint32_t width = r.u32();
    const uint32_t height = r.u32();
    out.seed = r.u32();
    const uint64_t frequency_low = r.u32();
    out.frequency = frequency_low | uint64_t{r.u32()} << 32;
    // A bad header is not a refusal: it yields `ok` with zero frames, `damaged` set and frequency
    // 0. `claim` then reports damage after frame 0 and keeps the constructor's seed.
    if (!r.ok || rest < kHeaderRest || rest > size - 12 || width > 16384 || height > 16384 || out.frequency == 0) {
        out = SessionFile{};
        out.version = kSessionVersion;
        out.damaged = true;
        return SessionLoad::ok;
    }
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    // Records start past the header's declared length; with `rest` 24, they start at byte 36.
    out.records_begin = out.records_end = 12 + size_t{rest};

    // The decoded state is kept only so that the checks of accumulated mouse deltas match what a
    // replay will compute.
    SessionState scratch;
    r.p = data + out.records_begin;
    while (r.p < r.end) {
        uint8_t flags;
        uint64_t events;
        bool whole = read_head(r, flags, events);
        for (uint64_t i = 0; whole && i < events; ++i) {
            uint8_t kind;
            uint64_t ticks;
            int32_t answer;
            whole = read_event(r, scratch, kind, ticks, answer);
        }
        if (whole && !(flags & kEnd)) {
            whole = read_state(r, flags & kStateFlags, scratch);
            // The ticks value is discarded here; only its presence and form are checked.
            r.varint();
            whole = whole && r.ok;
        }
        if (!whole) {
            out.damaged = true;
            break;
        }
        // `records_end` moves only after a whole record, so a damaged tail is never copied or
        // replayed.
        out.records_end = static_cast<size_t>(r.p - data);
        if (flags & kEnd) break;
        // The end record is not counted as a frame.
        out.frames += 1;
    }
    out.bytes.assign(data, data + out.records_end);
    return SessionLoad::ok;
}

std::unique_ptr<Session> Session::claim(std::string& notice) {
    // A live request, or one already claimed, gives no session and leaves `notice` untouched.
    if (g_request.mode == SessionMode::live || g_request.claimed) return nullptr;
    // The request is claimed before the file is opened, so a failed open still uses it up and
    // later engines run live.
    g_request.claimed = true;
    std::unique_ptr<Session> s(new Session);
    s->mode_ = g_request.mode;
    s->speed_ = g_request.speed;
    s->hold_ = g_request.hold;
    const std::string& path = g_request.path;

    if (s->mode_ == SessionMode::record) {
        s->file_ = std::fopen(path.c_str(), "wb");
        if (!s->file_) {
            notice = "recording to " + quoted(path) + ": cannot write the file (" + std::strerror(errno) +
                     "); the game runs without recording";
            return nullptr;
        }
        s->events_.reserve(256);
        s->record_.reserve(1024);
        s->seed_ = static_cast<uint32_t>(std::time(nullptr));
        // Reseeds over the constructor's time seed, so the recorded seed is the one the program
        // actually draws from.
        std::srand(s->seed_);
        return s;
    }

    const std::string live = "; the game runs with live input";
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) {
        notice = "replay of " + quoted(path) + ": cannot read the file (" + std::strerror(errno) + ")" + live;
        return nullptr;
    }
    SessionFile& f = s->file_data_;
    switch (parse_session(bytes.data(), bytes.size(), f)) {
        case SessionLoad::ok: break;
        case SessionLoad::newer_version:
            notice = "replay of " + quoted(path) + ": the file was recorded by a newer version of holmvane (format " +
                     std::to_string(f.version) + ", this one reads up to " + std::to_string(kSessionVersion) + ")" +
                     live;
            return nullptr;
        // Covers `not_a_session` and any other result apart from `ok` and `newer_version`.
        default:
            notice = "replay of " + quoted(path) + ": not a session recording (it does not start with HVREC)" + live;
            return nullptr;
    }
    // A damaged file still replays up to its last whole record; the notice only reports this.
    if (f.damaged)
        notice = "replay of " + quoted(path) + ": the file is damaged after frame " + std::to_string(f.frames) +
                 "; the replay ends there";
    // Frequency is 0 only for the damaged-header case, and in that case the recorded seed is not
    // used.
    if (f.frequency) {
        s->seed_ = f.seed;
        std::srand(f.seed);
    }
    s->cursor_ = f.records_begin;
    // Reads the first record's head so that the `opened` hook can take its open event.
    s->start_record();
    return s;
}

Session::~Session() { finish(); }

// ---- Recording.

void Session::write_header(int32_t width, int32_t height, uint64_t frequency) {
    // Called from the first `opened` with the framebuffer size, or from `finish` with 0 by 0 when
    // no open happened.
    std::vector<uint8_t> h(kMagic, kMagic + sizeof kMagic);
    put_le(h, kSessionVersion, 2);
    put_le(h, kHeaderRest, 2);
    put_le(h, static_cast<uint32_t>(width), 4);
    put_le(h, static_cast<uint32_t>(height), 4);
    put_le(h, seed_, 4);
    put_le(h, frequency, 8);
    put(h);
    header_written_ = true;
}

// Writes only the kind byte; the caller appends the payload right after it.
void Session::add_event(uint8_t kind) {
    events_.push_back(kind);
    event_count_ += 1;
}

// Appends the fields of the snapshot that changed since the last one written;
// returns their flags.
uint8_t Session::encode_state(const Input& input, const WindowState& win, std::vector<uint8_t>& out) {
    uint8_t flags = 0;
    SessionState& s = state_;
    if (std::memcmp(s.keys, input.keys_down, sizeof s.keys) != 0) {
        int32_t changed[kKeyCount];
        int count = 0;
        // The inner loop reads 16 slots from each block start, so this needs kKeyCount to be a
        // multiple of 16.
        for (int block = 0; block < kKeyCount; block += 16) {  // look closer only where a block differs
            if (std::memcmp(s.keys + block, input.keys_down + block, 16 * sizeof(int32_t)) == 0) continue;
            for (int k = block; k < block + 16; ++k)
                if ((s.keys[k] != 0) != (input.keys_down[k] != 0)) changed[count++] = k;
        }
        std::memcpy(s.keys, input.keys_down, sizeof s.keys);
        // The count can be 0 when slots changed only between non-zero values. In that case bit 0
        // is left unset even though `state_` took the new values.
        if (count > 0) {
            flags |= kKeys;
            put_varint(out, static_cast<uint64_t>(count));
            for (int i = 0; i < count; ++i) put_varint(out, static_cast<uint64_t>(changed[i]));
        }
    }
    if (input.mouse_x != s.mouse_x || input.mouse_y != s.mouse_y) {
        flags |= kMouse;
        // The differences are taken in int64 so that subtracting two int32 values cannot overflow.
        put_zigzag(out, int64_t{input.mouse_x} - s.mouse_x);
        put_zigzag(out, int64_t{input.mouse_y} - s.mouse_y);
        s.mouse_x = input.mouse_x;
        s.mouse_y = input.mouse_y;
    }
    const uint8_t buttons = static_cast<uint8_t>((input.mouse_down[0] ? 1 : 0) | (input.mouse_down[1] ? 2 : 0) |
                                                 (input.mouse_down[2] ? 4 : 0));
    if (buttons != s.buttons) {
        flags |= kButtons;
        out.push_back(buttons);
        s.buttons = buttons;
    }
    // The wheel is written whenever it is non-zero, matching the reader's rule that an absent
    // wheel means 0.
    if (input.wheel_delta != 0) {
        flags |= kWheel;
        put_zigzag(out, input.wheel_delta);
    }
    const uint8_t window = static_cast<uint8_t>((win.closed ? kClosed : 0) | (win.has_focus ? kFocus : 0) |
                                                (win.hidden ? kHidden : 0) | (win.active ? kActive : 0));
    if (window != s.window) {
        flags |= kWindow;
        out.push_back(window);
        s.window = window;
    }
    if (win.window_width != s.window_width || win.window_height != s.window_height) {
        flags |= kSize;
        // A negative size is clamped to 0 in the file, while `state_` keeps the raw value for the
        // next comparison.
        put_varint(out, static_cast<uint64_t>(std::max(win.window_width, 0)));
        put_varint(out, static_cast<uint64_t>(std::max(win.window_height, 0)));
        s.window_width = win.window_width;
        s.window_height = win.window_height;
    }
    return flags;
}

void Session::put(const std::vector<uint8_t>& bytes) {
    if (!file_) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    if (++unflushed_ >= kFlushEvery) {
        std::fflush(file_);
        unflushed_ = 0;
    }
}

// The events waiting for the next record, as a record's event section.
void Session::take_events(std::vector<uint8_t>& out) {
    // The count comes first, then the event bytes in the order they happened.
    put_varint(out, event_count_);
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
    event_count_ = 0;
}

void Session::finish() {
    if (!file_) return;
    // A session that never opened still gets a header, so the file always starts with one.
    if (!header_written_) write_header(0, 0, SDL_GetPerformanceFrequency());
    // Pending events go into a final end record, which carries events only.
    if (event_count_ > 0) {
        record_.clear();
        record_.push_back(kEnd | kEvents);
        take_events(record_);
        put(record_);
    }
    std::fclose(file_);
    file_ = nullptr;
}

// ---- Replaying.

// Reads the next record's flags and event count, or notes that none is left.
void Session::start_record() {
    has_record_ = false;
    events_left_ = 0;
    const SessionFile& f = file_data_;
    if (cursor_ >= f.records_end) return;
    Reader r{f.bytes.data() + cursor_, f.bytes.data() + f.records_end};
    if (!read_head(r, flags_, events_left_)) return;  // cannot happen: the file was checked
    cursor_ = static_cast<size_t>(r.p - f.bytes.data());
    has_record_ = true;
}

// Takes the current record's next event when it is of `kind`; false (and
// nothing taken) otherwise.
bool Session::take_event(uint8_t kind, uint64_t& ticks, int32_t& answer) {
    const SessionFile& f = file_data_;
    // Peeks at the kind byte without consuming it; on a mismatch the cursor stays where it is.
    if (events_left_ == 0 || cursor_ >= f.records_end || f.bytes[cursor_] != kind) return false;
    Reader r{f.bytes.data() + cursor_, f.bytes.data() + f.records_end};
    uint8_t read_kind;
    // An open event decodes its snapshot straight into `state_`.
    if (!read_event(r, state_, read_kind, ticks, answer)) return false;
    cursor_ = static_cast<size_t>(r.p - f.bytes.data());
    events_left_ -= 1;
    return true;
}

// Shows the decoded snapshot to the program. The window's size stays the real
// one: the picture is presented in the window there is.
void Session::show_state(Input& input, WindowState& win) const {
    const SessionState& s = state_;
    std::memcpy(input.keys_down, s.keys, sizeof s.keys);
    input.mouse_x = s.mouse_x;
    input.mouse_y = s.mouse_y;
    for (int b = 0; b < kButtonCount; ++b) input.mouse_down[b] = (s.buttons >> b) & 1;
    input.wheel_delta = s.wheel;
    // Closing is sticky: a live close stays in effect even if the recording says the window was
    // open.
    win.closed = win.closed || (s.window & kClosed);
    win.has_focus = (s.window & kFocus) != 0;
    win.hidden = (s.window & kHidden) != 0;
    win.active = (s.window & kActive) != 0;
}

// ---- The hooks.

uint64_t Session::opened(Input& input, WindowState& win, int32_t width, int32_t height, uint64_t& frequency,
                         uint64_t now) {
    if (mode_ == SessionMode::record) {
        if (!header_written_) write_header(width, height, frequency);
        add_event(kOpen);
        const size_t at = events_.size();
        // A placeholder for the open event's flags byte, filled in once `encode_state` has
        // returned them.
        events_.push_back(0);
        events_[at] = encode_state(input, win, events_);
        // `last_clock_` is 0 at the first open, so the first delta written is the counter reading
        // itself.
        put_varint(events_, now - last_clock_);
        last_clock_ = now;
        return now;
    }
    // The recorded frequency replaces the live one, so tick counts convert to the same seconds
    // they did when recorded.
    if (file_data_.frequency) frequency = file_data_.frequency;
    uint64_t ticks = 0;
    int32_t answer = 0;
    if (take_event(kOpen, ticks, answer)) last_clock_ += ticks;
    if (last_clock_ == 0) last_clock_ = 1;  // a clock that reads 0 means "never opened"
    show_state(input, win);
    return last_clock_;
}

uint64_t Session::frame(Input& input, WindowState& win, uint64_t now) {
    if (mode_ == SessionMode::record) {
        record_.clear();
        // A placeholder for the flags byte, which is only known after the events and state have
        // been encoded.
        record_.push_back(0);
        const uint8_t events = event_count_ > 0 ? kEvents : 0;
        if (events) take_events(record_);
        record_[0] = static_cast<uint8_t>(encode_state(input, win, record_) | events);
        put_varint(record_, now - last_clock_);
        last_clock_ = now;
        put(record_);
        return now;
    }

    // Events the program did not ask for this time still move the clock on.
    uint64_t ticks = 0;
    int32_t answer = 0;
    // Drains the current record's remaining events, adding their ticks. It stops at an event that
    // fails to read, which sends the replay into its end branch below.
    while (events_left_ > 0) {
        const uint8_t kind = file_data_.bytes[cursor_];
        if (!take_event(kind, ticks, answer)) break;
        last_clock_ += ticks;
    }
    // The replay has ended when there is no record, when the record is the end record, or when
    // events could not all be taken.
    if (!has_record_ || (flags_ & kEnd) || events_left_ > 0) {
        has_record_ = false;
        // Holding keeps the last input but zeroes the wheel, so it does not repeat every frame;
        // otherwise the window reports closed.
        if (hold_) state_.wheel = 0;
        else win.closed = true;
        // Repeats the last frame's ticks so that time keeps moving after the end.
        last_clock_ += last_ticks_;
        show_state(input, win);
        return last_clock_;
    }
    Reader r{file_data_.bytes.data() + cursor_, file_data_.bytes.data() + file_data_.records_end};
    read_state(r, flags_ & kStateFlags, state_);
    last_ticks_ = r.varint();
    cursor_ = static_cast<size_t>(r.p - file_data_.bytes.data());
    last_clock_ += last_ticks_;
    show_state(input, win);
    // Reads the next record's head now, so that clock and message events can be taken before the
    // next frame.
    start_record();
    return last_clock_;
}

uint64_t Session::clock(uint64_t now) {
    if (mode_ == SessionMode::record) {
        // Each live counter reading becomes a clock event holding its delta from the previous
        // reading.
        add_event(kClock);
        put_varint(events_, now - last_clock_);
        last_clock_ = now;
        return now;
    }
    uint64_t ticks = 0;
    int32_t answer = 0;
    // When the next event is not a clock reading, the clock does not move.
    if (take_event(kClock, ticks, answer)) last_clock_ += ticks;
    return last_clock_;
}

int32_t Session::recorded_answer() {
    uint64_t ticks = 0;
    int32_t answer = 0;
    // Returns -1 while recording too, because no file data is loaded then.
    return take_event(kMessage, ticks, answer) ? answer : -1;
}

void Session::message_answered(int32_t answer) {
    if (mode_ != SessionMode::record) return;
    add_event(kMessage);
    events_.push_back(static_cast<uint8_t>(answer));
    // Flushes only what `put` has already written; the answer itself stays in `events_` until the
    // next record or `finish`.
    if (file_) std::fflush(file_);
}
