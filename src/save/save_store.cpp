// Save-file store: reading, rewriting, escaping and the typed front ends.
//
// Reading takes any bytes: lines are read with a fixed 1200-byte buffer, a
// longer line is handled piece by piece, trailing CR/LF are stripped (so
// hand-edited CRLF files work) and lines that do not form a valid entry are
// skipped.
//
// Every call first finds the file a name stands for: symbolic links are
// followed one by one (at most 40 of them, as the system does; a loop or a
// longer chain makes the call fail) and the folder that finally holds the file
// is opened once, so every later step names the file relative to that folder
// and a path up to the system's limit works whatever the temporary name.
//
// That folder also carries an advisory lock (flock): writers hold it
// exclusively from their read to their rename, readers share it, so two
// programs saving to one file never lose each other's keys.
//
// Writing never loses the previous file: the new content goes to a temporary
// file in the same folder, is flushed to disk (file data and size, fdatasync)
// and then renamed over the old file; on any failure the old file stays as it
// was. After a crash or power loss the file holds the old or the new content,
// never a mix; only the very last save before a power loss may be undone (the
// folder itself is not synced). Saves under the lock all use one temporary
// name per folder, so what a killed program left behind is replaced by the
// next save into that folder.
//
// A file that the replacement could not give its owner, group and mode back
// (another user's file in a shared folder, or a folder where the writer may
// not create files) is rewritten in place under the lock instead.
#include "save/save_store.h"
#include "platform/utf8.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr char kSaveHeader[] = "ZANDREL_SAVE";
constexpr int kLineBufferBytes = 1200;  // one read gives at most 1199 bytes of a line
constexpr int kMaxLinks = 40;           // links followed at most, as Linux does for a path
constexpr char kLockedTempName[] = ".ZANDREL_SAVE.tmp";  // the temporary file of a locked save

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The file a save name stands for: the folder holding it (open for the
// duration of the call, locked when `locked`) and its name in that folder,
// which is not a symbolic link.
struct SaveFile {
    Fd folder;
    std::string name;
    bool locked = false;
};

// Splits `path` into its folder ("." for a bare name) and its last name; false
// when there is no last name (an empty path or one ending in "/").
bool split_path(std::string_view path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        folder = ".";
        name = path;
    } else {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
    return !name.empty();
}

// Opens a folder relative to `at`. A folder that may be searched but not
// read is still opened (O_PATH), only without a lock.
int open_folder(int at, const char* folder) {
    int fd = ::openat(at, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::openat(at, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// Finds the file `path` names, following symbolic links one at a time relative
// to the folder of each link (also to a file that does not exist yet), and
// takes `lock_op` (LOCK_SH or LOCK_EX) on its folder when the folder allows it.
// False when a folder cannot be opened or the links form a loop or a chain
// longer than kMaxLinks.
bool open_save_file(const char* path, int lock_op, SaveFile& out) {
    std::string folder;
    if (!path || !split_path(path, folder, out.name)) return false;
    out.folder.reset(open_folder(AT_FDCWD, folder.c_str()));
    if (!out.folder) return false;
    for (int hops = 0;; ++hops) {
        char link[PATH_MAX];
        const ssize_t n = ::readlinkat(out.folder.get(), out.name.c_str(), link, sizeof link);
        if (n < 0) {
            if (errno != EINVAL && errno != ENOENT) return false;
            break;  // not a link, or nothing there yet: this is the file
        }
        if (n == 0 || n >= static_cast<ssize_t>(sizeof link) || hops == kMaxLinks) return false;
        if (!split_path(std::string_view(link, static_cast<std::size_t>(n)), folder, out.name)) return false;
        const int at = link[0] == '/' ? AT_FDCWD : out.folder.get();
        out.folder.reset(open_folder(at, folder.c_str()));
        if (!out.folder) return false;
    }
    while (::flock(out.folder.get(), lock_op) != 0) {
        if (errno != EINTR) return true;  // e.g. a folder opened without read access: go on unlocked
    }
    out.locked = true;
    return true;
}

// Copies at most `max_bytes` of the zero-terminated `src` into `dst`.
void copy_cut(char* dst, const char* src, std::size_t max_bytes) {
    const std::size_t n = strnlen(src, max_bytes);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Removes every trailing CR and LF; returns the remaining length.
std::size_t strip_line_end(char* line) {
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    return n;
}

// Calls visit(key, value) for the entries of the file in order, at most
// kMaxSaveEntries of them; stops early when visit returns true. Only a
// regular file is read (a pipe or a device is no save file).
template <typename Visit>
void scan_save_file(const SaveFile& save, Visit visit) {
    Fd fd(::openat(save.folder.get(), save.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    FilePtr file(::fdopen(fd.get(), "r"));
    if (!file) return;
    fd.release();
    char line[kLineBufferBytes];
    if (!std::fgets(line, sizeof line, file.get())) return;
    strip_line_end(line);
    if (std::strcmp(line, kSaveHeader) != 0) return;

    std::size_t count = 0;
    while (count < kMaxSaveEntries && std::fgets(line, sizeof line, file.get())) {
        if (strip_line_end(line) == 0) continue;
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        const std::size_t key_len = static_cast<std::size_t>(eq - line);
        if (key_len == 0 || key_len > kMaxSaveKeyBytes) continue;
        *eq = '\0';
        ++count;
        if (visit(static_cast<const char*>(line), static_cast<const char*>(eq + 1))) return;
    }
}

// Reads the entries of an opened save file into `table`.
std::size_t read_entries(const SaveFile& save, std::vector<SaveEntry>& table) {
    table.clear();
    scan_save_file(save, [&](const char* key, const char* value) {
        table.emplace_back();
        copy_cut(table.back().key, key, kMaxSaveKeyBytes);
        copy_cut(table.back().value, value, kMaxSaveValueBytes);
        return false;
    });
    return table.size();
}

// Creates the temporary file of a save in the save's folder and puts its
// name in `temp`. With the folder locked only one save writes there at a
// time, so it always uses the one name kLockedTempName: whatever a killed
// save left under that name is replaced by the next save. Without the lock
// (or when that name is taken by something else) the name is made unique.
int create_temp_file(const SaveFile& save, char (&temp)[64]) {
    const int folder = save.folder.get();
    if (save.locked) {
        struct stat st {};
        if (::fstatat(folder, kLockedTempName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folder, kLockedTempName, 0);  // a killed save's leftover
        const int fd = ::openat(folder, kLockedTempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            std::snprintf(temp, sizeof temp, "%s", kLockedTempName);
            return fd;
        }
    }
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(temp, sizeof temp, ".save-%ld-%u", static_cast<long>(::getpid()), serial++);
        const int fd = ::openat(folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Rewrites the existing file over its old content, keeping its inode and so
// its owner, group, mode and links. Space for a longer content is reserved
// first, so a full disk fails before a byte of the old file is changed.
bool rewrite_in_place(const SaveFile& save, const std::string& content) {
    Fd fd(::openat(save.folder.get(), save.name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const off_t size = static_cast<off_t>(content.size());
    if (size > st.st_size) {
        const int err = ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, size);
        if (err != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    }
    return write_all(fd.get(), content.data(), content.size(), 0) && ::ftruncate(fd.get(), size) == 0 && ::fdatasync(fd.get()) == 0;
}

// Replaces the save file by `content` all at once: either the whole new
// content is on disk under that name, or the old file is left untouched.
bool replace_file(const SaveFile& save, const std::string& content) {
    const int folder = save.folder.get();
    const char* name = save.name.c_str();
    struct stat st {};
    const bool existed = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT) return false;
    // Only a regular file is ever replaced (never a directory or a device), and
    // one that may not be written stays read-only for us too.
    if (existed && (!S_ISREG(st.st_mode) || ::faccessat(folder, name, W_OK, AT_EACCESS) != 0)) return false;

    char temp[64];
    Fd fd(create_temp_file(save, temp));
    if (!fd) {
        // A folder we may not add files to: an existing writable file can still be rewritten.
        return existed && (errno == EACCES || errno == EPERM) && rewrite_in_place(save, content);
    }

    if (existed) {  // the new file takes over the old one's owner, group and mode
        struct stat now {};
        if (::fstat(fd.get(), &now) == 0 && (now.st_uid != st.st_uid || now.st_gid != st.st_gid))
            (void)::fchown(fd.get(), st.st_uid, st.st_gid);  // only a privileged process may give a file away
        (void)::fchmod(fd.get(), st.st_mode & 07777);     // after fchown, which may clear set-id bits
        if (::fstat(fd.get(), &now) != 0 || now.st_uid != st.st_uid || now.st_gid != st.st_gid ||
            (now.st_mode & 07777) != (st.st_mode & 07777)) {
            // Replacing would change who owns the file or who may use it.
            fd.reset();
            ::unlinkat(folder, temp, 0);
            return rewrite_in_place(save, content);
        }
    }
    // fdatasync puts the data and the size on disk before the rename can be;
    // the folder is not synced (see the top of the file).
    bool ok = write_all(fd.get(), content.data(), content.size(), 0) && ::fdatasync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    ok = ok && ::renameat(folder, temp, folder, name) == 0;
    if (!ok) ::unlinkat(folder, temp, 0);
    return ok;
}

// Writes the header and every entry of `table` in order.
bool write_save_file(const SaveFile& save, const std::vector<SaveEntry>& table) {
    std::string content = kSaveHeader;
    content += '\n';
    for (const SaveEntry& e : table) {
        content += e.key;
        content += '=';
        content += e.value;
        content += '\n';
    }
    return replace_file(save, content);
}

SaveEntry* find_entry(std::vector<SaveEntry>& table, const char* key) {
    for (SaveEntry& e : table)
        if (std::strcmp(e.key, key) == 0) return &e;
    return nullptr;
}

}  // namespace

bool valid_save_key(const char* key) {
    if (!key || key[0] == '\0') return false;
    const std::size_t n = strnlen(key, kMaxSaveKeyBytes + 1);
    return n <= kMaxSaveKeyBytes && std::strpbrk(key, "\n\r=") == nullptr;
}

std::size_t read_save_file(const char* path, std::vector<SaveEntry>& table) {
    table.clear();
    SaveFile save;
    if (!open_save_file(path, LOCK_SH, save)) return 0;
    return read_entries(save, table);
}

bool save_value(const char* path, const char* key, const char* text) {
    if (!path || !valid_save_key(key)) return false;
    SaveFile save;
    if (!open_save_file(path, LOCK_EX, save)) return false;
    std::vector<SaveEntry> table;
    read_entries(save, table);
    SaveEntry* entry = find_entry(table, key);
    if (!entry) {
        if (table.size() >= kMaxSaveEntries) return false;
        entry = &table.emplace_back();
        copy_cut(entry->key, key, kMaxSaveKeyBytes);
    }
    copy_cut(entry->value, text, kMaxSaveValueBytes);
    return write_save_file(save, table);
}

std::optional<std::string> find_save_value(const char* path, const char* key) {
    if (!path || !valid_save_key(key)) return std::nullopt;
    SaveFile save;
    if (!open_save_file(path, LOCK_SH, save)) return std::nullopt;
    std::optional<std::string> found;
    scan_save_file(save, [&](const char* entry_key, const char* value) {
        if (std::strcmp(entry_key, key) != 0) return false;
        found.emplace(value, strnlen(value, kMaxSaveValueBytes));
        return true;
    });
    return found;
}

std::string escape_save_text(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
        if (out.size() > kMaxSaveValueBytes - 2) break;  // at most 1023 bytes
    }
    // A cut text must not end inside a character, or it could never be read back as str.
    if (i < text.size()) out.resize(utf8_whole_length(out.data(), out.size()));
    return out;
}

std::string unescape_save_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < kMaxSaveValueBytes; ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool save_int(const char* filename, const char* key, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return save_value(filename, key, text);
}

bool save_float(const char* filename, const char* key, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(static_cast<float>(value)));
    return save_value(filename, key, text);
}

bool save_string(const char* filename, const char* key, const char* value) {
    if (!value) return false;
    return save_value(filename, key, escape_save_text(value).c_str());
}

int32_t load_int(const char* filename, const char* key, int32_t default_value) {
    const auto value = find_save_value(filename, key);
    if (!value) return default_value;
    // strtol's reading (white space, sign, digits up to the first other
    // character), then the low 32 bits of the result.
    const long parsed = std::strtol(value->c_str(), nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(parsed)));
}

float load_float(const char* filename, const char* key, double default_value) {
    const auto value = find_save_value(filename, key);
    if (!value) return static_cast<float>(default_value);
    return static_cast<float>(std::strtod(value->c_str(), nullptr));
}

std::string load_string(const char* filename, const char* key, std::string_view default_value) {
    const auto value = find_save_value(filename, key);
    if (!value) return std::string(default_value);
    return unescape_save_text(*value);
}

bool has_save_key(const char* filename, const char* key) {
    return find_save_value(filename, key).has_value();
}

bool delete_save_key(const char* filename, const char* key) {
    if (!filename || !valid_save_key(key)) return false;
    SaveFile save;
    if (!open_save_file(filename, LOCK_EX, save)) return false;
    std::vector<SaveEntry> table;
    read_entries(save, table);
    SaveEntry* entry = find_entry(table, key);
    if (!entry) return false;
    table.erase(table.begin() + (entry - table.data()));
    return write_save_file(save, table);
}

bool delete_save(const char* filename) {
    // unlink, unlike remove, never takes an (empty) directory with it.
    return filename && ::unlink(filename) == 0;
}

bool write_file_atomically(const char* path, const std::string& content) {
    SaveFile file;
    return open_save_file(path, LOCK_EX, file) && replace_file(file, content);
}
