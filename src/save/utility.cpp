// Random numbers, distance and overlap tests.
#include "save/utility.h"

#include <cmath>
#include <cstdlib>

int32_t random(int32_t min_val, int32_t max_val) {
    if (min_val == max_val) return min_val;
    const int64_t low = min_val < max_val ? min_val : max_val;
    const int64_t high = min_val < max_val ? max_val : min_val;
    const int64_t span = high - low + 1;  // 2 ... 2^32: would not fit in 32 bits
    int64_t r = std::rand();
    // One draw covers spans up to RAND_MAX + 1; wider ones (more than half of
    // the 32-bit range) combine two draws so that every value can come up.
    if (span > int64_t(RAND_MAX) + 1) r = r * (int64_t(RAND_MAX) + 1) + std::rand();
    return static_cast<int32_t>(low + r % span);
}

float distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const float dx = static_cast<float>(int64_t(x1) - x2);
    const float dy = static_cast<float>(int64_t(y1) - y2);
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    const float sum = dx2 + dy2;
    return std::sqrt(sum);
}

bool rect_overlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2) {
    return x2 < int64_t(x1) + w1 && x1 < int64_t(x2) + w2 && y2 < int64_t(y1) + h1 && y1 < int64_t(y2) + h2;
}

bool circle_overlap(int32_t cx1, int32_t cy1, int32_t r1, int32_t cx2, int32_t cy2, int32_t r2) {
    // Each difference or sum fits in 33 bits, a square in 66: use 128-bit arithmetic.
    using Wide = __int128;
    const Wide dx = Wide(cx1) - cx2;
    const Wide dy = Wide(cy1) - cy2;
    const Wide s = Wide(r1) + r2;
    return s * s >= dx * dx + dy * dy;
}

bool point_in_rect(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
    return x <= px && px < int64_t(x) + w && y <= py && py < int64_t(y) + h;
}
