// Whether a file can be opened for reading: the answer open(path, O_RDONLY |
// O_NONBLOCK) would give at this moment, for paths asked about many times a
// second (the font files a text call may use).
//
// The question is put to the system as faccessat2(R_OK, AT_EACCESS): the
// permission check of an open, one system call, no file opened. A yes for
// something other than a regular file or a folder (a device, a socket, a
// FIFO, whose open can still fail) is checked by opening it.
//
// Answers are remembered per path until the file system says that something
// on the path changed. One inotify instance per process watches, for each
// remembered path, every folder from the root down to the file's own (or to
// the deepest one that exists). An event naming a step of a remembered path
// (the file, or a folder on the way, created, deleted, moved, its mode or
// owner changed, written), an event about a watched folder itself, or a full
// event queue drops every remembered answer; each call first reads the
// pending events without waiting. So a file that appears, disappears or
// becomes unreadable between two calls changes the answer at the next call,
// as asking anew would.
//
// A path is asked anew on every call when its answer cannot be watched: a
// relative path (the current folder changes without an event), a path with
// "." or ".." steps or through a symbolic link, one that is not a regular
// file or folder, one whose folders would take the watches past their bound,
// and every path when inotify is not available. Not seen by the watches: a
// file system mounted over a folder on the way, and a process that changes
// its own user or groups after asking.
//
// Thread-safe; a forked child starts with no remembered answers.
#pragma once

// True when `path` (null is no path) could be opened for reading now.
bool file_readable(const char* path);
