// Remembered answers to "can this file be opened for reading", dropped
// whenever inotify reports a change on the way to a remembered file.
#include "platform/readable_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#ifndef SYS_faccessat2
#define SYS_faccessat2 439  // one number on every architecture
#endif

namespace {

// The built-in font files live in about a dozen folders; paths past either
// bound are asked on every call.
constexpr std::size_t kMaxWatches = 64;
constexpr std::size_t kMaxPaths = 64;

// Everything that can change whether a path opens: an entry of a folder
// created, deleted, renamed or given another mode or owner, a file written,
// the folder itself deleted or moved. Folders only, never through a link.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

enum class Answer : uint8_t { no, yes, ask_each_call };

struct Remembered {
    uint64_t hash;
    std::string path;
    Answer answer;
};

// One watched folder and the names in it that remembered paths step through.
struct Watch {
    int wd;
    std::vector<std::string> names;
};

struct State {
    std::mutex lock;
    int fd = -1;  // the inotify instance, or -1 before the first remembered answer
    std::vector<Remembered> paths;
    std::vector<Watch> watches;
    std::vector<std::pair<std::string, int>> folders;  // watched folder -> its watch

    // Drops every answer and watch: closing the instance removes its watches.
    void forget_all() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        paths.clear();
        watches.clear();
        folders.clear();
    }
};

// A forked child shares the parent's inotify instance: reading it would take
// events the parent needs. The child drops its copy and starts afresh.
State& state() {
    static State s;
    static const bool registered = [] {
        pthread_atfork([] { s.lock.lock(); }, [] { s.lock.unlock(); },
                       [] {
                           s.forget_all();
                           s.lock.unlock();
                       });
        return true;
    }();
    (void)registered;
    return s;
}

// --- asking the system -----------------------------------------------------

// 1 faccessat2 works, 0 it does not (an old kernel, or a filter refusing
// unknown calls), -1 not yet known.
std::atomic<int> g_access_call{-1};

bool access_call_works() {
    int known = g_access_call.load(std::memory_order_relaxed);
    if (known < 0) {
        // The root folder can be read by everyone: anything but a yes means
        // the call itself is not available.
        known = syscall(SYS_faccessat2, AT_FDCWD, "/", R_OK, AT_EACCESS) == 0 ? 1 : 0;
        g_access_call.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

struct Probe {
    bool readable;
    bool lasting;  // the answer follows from the file system alone, so it can be remembered
};

// Failures that depend only on the names, kinds and modes on the path.
bool lasting_failure(int err) {
    return err == ENOENT || err == ENOTDIR || err == EACCES || err == ELOOP || err == ENAMETOOLONG;
}

// An open and close, the question itself.
Probe open_probe(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {false, lasting_failure(errno)};
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    ::close(fd);
    return {true, plain};
}

// The permission check of an open without the open. A regular file or a
// folder opens whenever it passes; other kinds are opened to be sure.
Probe ask(const char* path) {
    if (!access_call_works()) return open_probe(path);
    if (syscall(SYS_faccessat2, AT_FDCWD, path, R_OK, AT_EACCESS) != 0) {
        if (errno == ENOSYS) return open_probe(path);
        return {false, lasting_failure(errno)};
    }
    struct stat st {};
    if (::stat(path, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return {true, true};
    return {open_probe(path).readable, false};
}

// --- watching ----------------------------------------------------------------

uint64_t hash_of(const char* s) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h;
}

// The watch of `folder`, added when new: -1 when it cannot be watched (errno
// tells why), -2 when the watches are at their bound.
int watch_folder(State& s, const std::string& folder) {
    for (const auto& f : s.folders)
        if (f.first == folder) return f.second;
    if (s.folders.size() >= kMaxWatches) return -2;
    const int wd = inotify_add_watch(s.fd, folder.c_str(), kWatchMask);
    if (wd < 0) return -1;
    s.folders.emplace_back(folder, wd);
    for (const Watch& w : s.watches)
        if (w.wd == wd) return wd;
    s.watches.push_back(Watch{wd, {}});
    return wd;
}

void add_name(State& s, int wd, std::string name) {
    for (Watch& w : s.watches) {
        if (w.wd != wd) continue;
        for (const std::string& n : w.names)
            if (n == name) return;
        w.names.push_back(std::move(name));
        return;
    }
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Watches every folder of the absolute `path` from the root down, with the
// name of the next step in each; stops at the first step that is missing or
// no folder. False when the path cannot be watched: a "." or ".." step, a
// symbolic link on the way, a folder that refuses a watch, the bound reached.
bool watch_path(State& s, const char* path) {
    std::string folder = "/";
    int wd = watch_folder(s, folder);
    if (wd < 0) return false;
    const char* p = path;
    for (;;) {
        while (*p == '/') ++p;
        if (!*p) return true;
        const char* end = std::strchr(p, '/');
        if (!end) end = p + std::strlen(p);
        std::string name(p, end);
        if (name == "." || name == "..") return false;
        if (folder.size() > 1) folder += '/';
        folder += name;
        add_name(s, wd, std::move(name));
        if (!*end) return !is_link(folder);  // the file itself
        wd = watch_folder(s, folder);
        if (wd == -1 && (errno == ENOENT || errno == ENOTDIR)) return !is_link(folder);  // the path ends here
        if (wd < 0) return false;
        p = end;
    }
}

// True when an event may concern a remembered path: the queue overflowed, a
// watched folder itself changed (events without a name) or a step of a path
// changed.
bool concerns_paths(const State& s, const inotify_event& ev) {
    if ((ev.mask & IN_Q_OVERFLOW) || ev.len == 0) return true;
    for (const Watch& w : s.watches) {
        if (w.wd != ev.wd) continue;
        for (const std::string& n : w.names)
            if (n == ev.name) return true;
        return false;
    }
    return true;  // a watch no longer known
}

// Reads the pending events without waiting; any that concerns a path drops
// every answer.
void read_events(State& s) {
    alignas(inotify_event) char buf[4096];
    while (s.fd >= 0) {
        const ssize_t n = ::read(s.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0 || errno != EAGAIN) s.forget_all();
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
            if (concerns_paths(s, *ev)) {
                s.forget_all();
                return;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
    }
}

// The answer for an absolute path not yet remembered: its folders are
// watched first, then the file is asked about, so a change after the
// question always leaves an event.
Answer learn(State& s, const char* path, uint64_t hash) {
    if (s.paths.size() >= kMaxPaths) return Answer::ask_each_call;
    if (s.fd < 0) s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.fd < 0) return Answer::ask_each_call;  // tried again at the next call
    Answer answer = Answer::ask_each_call;
    if (watch_path(s, path)) {
        const Probe p = ask(path);
        if (p.lasting) answer = p.readable ? Answer::yes : Answer::no;
    }
    s.paths.push_back(Remembered{hash, path, answer});
    return answer;
}

}  // namespace

bool file_readable(const char* path) {
    if (!path || !*path) return false;
    if (path[0] != '/') return ask(path).readable;
    Answer answer;
    {
        State& s = state();
        std::lock_guard<std::mutex> hold(s.lock);
        read_events(s);
        const uint64_t hash = hash_of(path);
        answer = Answer::ask_each_call;
        bool known = false;
        for (const Remembered& r : s.paths) {
            if (r.hash == hash && r.path == path) {
                answer = r.answer;
                known = true;
                break;
            }
        }
        if (!known) answer = learn(s, path, hash);
    }
    if (answer == Answer::ask_each_call) return ask(path).readable;
    return answer == Answer::yes;
}
