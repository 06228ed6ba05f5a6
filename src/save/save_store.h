// Save files: small text files of key=value lines that games use for scores,
// settings and progress. Plain functions with no engine object; every call
// reads the whole file and writers rewrite it whole, nothing is cached.
//
// File format: the line "ZANDREL_SAVE", then one "key=value" line per entry
// (line feed line ends). Keys are 1 to 63 bytes without line feed, carriage
// return or "="; values are at most 1023 bytes, strings stored escaped.
// At most 256 entries are used; new keys are appended at the end.
//
// Nothing here raises: writers return false, readers return the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxSaveEntries = 256;
constexpr std::size_t kMaxSaveKeyBytes = 63;
constexpr std::size_t kMaxSaveValueBytes = 1023;

// One entry of a save file as read into memory.
struct SaveEntry {
    char key[kMaxSaveKeyBytes + 1];
    char value[kMaxSaveValueBytes + 1];
};

// True when `key` can name an entry: present, 1 to 63 bytes, no LF, CR or "=".
bool valid_save_key(const char* key);

// Reads the entries of `path` into `table` (replacing its content) and
// returns their count; a missing file or a wrong header gives 0.
std::size_t read_save_file(const char* path, std::vector<SaveEntry>& table);

// Stores the already formatted `text` under `key`, replacing the first entry
// with that key or appending a new one; false when the file is full or
// cannot be written.
bool save_value(const char* path, const char* key, const char* text);

// The raw (still escaped) value of the first entry named `key`, if any.
std::optional<std::string> find_save_value(const char* path, const char* key);

// Escapes backslash and line feed; the result is cut to at most 1023 bytes.
std::string escape_save_text(std::string_view text);

// Undoes escape_save_text; a backslash before anything else stays as it is.
std::string unescape_save_text(std::string_view text);

bool save_int(const char* filename, const char* key, int32_t value);
bool save_float(const char* filename, const char* key, double value);
bool save_string(const char* filename, const char* key, const char* value);
int32_t load_int(const char* filename, const char* key, int32_t default_value);
float load_float(const char* filename, const char* key, double default_value);
std::string load_string(const char* filename, const char* key, std::string_view default_value);
bool has_save_key(const char* filename, const char* key);
bool delete_save_key(const char* filename, const char* key);
bool delete_save(const char* filename);

// Replaces the file at `path` by `content` the way save files are written:
// a temporary file in the same folder, flushed to disk, renamed over the old
// file. Either the whole new content is there under that name, or the old
// file is left untouched and no temporary file remains. Other files that
// must never be lost half-written (tilemaps) are written through it too.
bool write_file_atomically(const char* path, const std::string& content);
