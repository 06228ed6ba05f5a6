// Writing a whole buffer to a file descriptor.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Writes all `size` bytes of `data` to `fd`, continuing after partial writes
// and signals: from `offset` on when one is given (pwrite), else at the
// descriptor's position (write, which pipes and devices need). False at the
// first error.
inline bool write_all(int fd, const void* data, std::size_t size, off_t offset = -1) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        if (offset >= 0) offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
