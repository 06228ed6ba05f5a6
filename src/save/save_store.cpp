// Save-file store: reading, rewriting, escaping and the typed front ends.
//
// Reading takes any bytes: lines are read with a fixed 1200-byte buffer, a
// longer line is handled piece by piece, trailing CR/LF are stripped (so
// hand-edited CRLF files work) and lines that do not form a valid entry are
// skipped. Writing never loses the previous file: the new content goes to a
// temporary file in the same directory, is flushed to disk and then renamed
// over the old file; on any failure the old file stays as it was.
#include "save/save_store.h"
#include "text/utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr char kSaveHeader[] = "ZANDREL_SAVE";
constexpr int kLineBufferBytes = 1200;  // one read gives at most 1199 bytes of a line

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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
// kMaxSaveEntries of them; stops early when visit returns true.
template <typename Visit>
void scan_save_file(const char* path, Visit visit) {
    FilePtr file(std::fopen(path, "r"));
    if (!file) return;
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

// Writes all of `data` to `fd`, continuing after partial writes and signals.
bool write_all(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a finished rename durable; a failure here cannot be undone and is ignored.
void sync_directory(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces the file at `path` by `content` all at once: either the whole new
// content is on disk under that name, or the old file is left untouched.
// The file that `path` names once symbolic links are followed, also when
// that file does not exist yet (a link to a save that was never written).
std::string link_target(const char* path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {  // a cycle of links ends here
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) break;
        std::string next(buf, static_cast<size_t>(n));
        if (next[0] != '/') next = target.substr(0, target.rfind('/') + 1) + next;
        target = next;
    }
    return target;
}

bool replace_file(const char* path, const std::string& content) {
    // Through a symbolic link, rewrite the file it names and keep the link.
    const std::string target = link_target(path);
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    // Only a regular file is ever replaced (never a directory or a device), and
    // one that may not be written stays read-only for us too.
    if (existed && (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return false;

    const std::string dir = target.substr(0, target.rfind('/') + 1);  // "" for a bare file name
    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + ".save-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    if (existed) {  // the new file takes over the old one's permissions and owner
        ::fchmod(fd, st.st_mode & 07777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only a privileged process may give a file away; the caller then owns it.
        }
    }
    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    sync_directory(dir);
    return true;
}

// Writes the header and every entry of `table` in order.
bool write_save_file(const char* path, const std::vector<SaveEntry>& table) {
    std::string content = kSaveHeader;
    content += '\n';
    for (const SaveEntry& e : table) {
        content += e.key;
        content += '=';
        content += e.value;
        content += '\n';
    }
    return replace_file(path, content);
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
    scan_save_file(path, [&](const char* key, const char* value) {
        table.emplace_back();
        copy_cut(table.back().key, key, kMaxSaveKeyBytes);
        copy_cut(table.back().value, value, kMaxSaveValueBytes);
        return false;
    });
    return table.size();
}

bool save_value(const char* path, const char* key, const char* text) {
    if (!path || !valid_save_key(key)) return false;
    std::vector<SaveEntry> table;
    read_save_file(path, table);
    SaveEntry* entry = find_entry(table, key);
    if (!entry) {
        if (table.size() >= kMaxSaveEntries) return false;
        entry = &table.emplace_back();
        copy_cut(entry->key, key, kMaxSaveKeyBytes);
    }
    copy_cut(entry->value, text, kMaxSaveValueBytes);
    return write_save_file(path, table);
}

std::optional<std::string> find_save_value(const char* path, const char* key) {
    if (!path || !valid_save_key(key)) return std::nullopt;
    std::optional<std::string> found;
    scan_save_file(path, [&](const char* entry_key, const char* value) {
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
    std::vector<SaveEntry> table;
    read_save_file(filename, table);
    SaveEntry* entry = find_entry(table, key);
    if (!entry) return false;
    table.erase(table.begin() + (entry - table.data()));
    return write_save_file(filename, table);
}

bool delete_save(const char* filename) {
    // unlink, unlike remove, never takes an (empty) directory with it.
    return filename && ::unlink(filename) == 0;
}

bool write_file_atomically(const char* path, const std::string& content) { return replace_file(path, content); }
