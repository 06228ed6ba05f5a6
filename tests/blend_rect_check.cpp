// Checks the widest blend kernel on whole rows and rectangles against the
// scalar twin:
//
//   blend_rect_check      prints "ok" and exits 0, or the first difference and exits 1
//
// Whole rows of 256 pixels through blend_row, so that every (source channel,
// destination channel, alpha) triple of blend_row_check's four passes (alpha
// per pixel or per row, with and without a colour key) lands in a full block
// of the widest kernel rather than in a narrower kernel's tail. Then
// blend_rows over rectangles of every width up to 80, the destination going
// down or up (negative pitch), with padding after each row that must stay as
// it was.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "blend_cases.h"
#include "raster/blit_rows.h"

namespace {

constexpr int kRow = kCaseRow;
constexpr uint32_t kGuardPixel = 0x5EADBEEFu;

bool whole_rows() {
    std::vector<uint32_t> src(kRow), want(kRow), got(kRow + 1);
    for (int pass = 0; pass < 4; ++pass) {
        const bool keyed = case_keyed(pass);
        for (uint32_t p = 0; p < 256; ++p) {
            for (uint32_t q = 0; q < 256; ++q) {
                const uint32_t key = fill_case(pass, p, q, src.data(), got.data());
                std::copy(got.begin(), got.begin() + kRow, want.begin());
                got[kRow] = kGuardPixel;
                blend_row_scalar(want.data(), src.data(), kRow, keyed, key);
                blend_row(got.data(), src.data(), kRow, keyed, key);
                for (int j = 0; j <= kRow; ++j) {
                    const uint32_t w = j < kRow ? want[j] : kGuardPixel;
                    if (got[j] != w) {
                        std::printf("whole row, pass %d, row (%u, %u), pixel %d: source %08X gave %08X, want %08X\n",
                                    pass, p, q, j, j < kRow ? src[j] : 0, got[j], w);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Sources mix runs of transparent, opaque, translucent and keyed pixels.
bool rectangles() {
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    constexpr int kRows = 13;
    for (int trial = 0; trial < 8; ++trial) {
        const bool keyed = trial % 2 == 1;
        for (int w = 1; w <= 80; ++w) {
            for (const bool upwards : {false, true}) {
                const int src_pitch = w + 5, dst_pitch = w + 3;
                std::vector<uint32_t> src(kRows * src_pitch), got(kRows * dst_pitch);
                const uint32_t key = next() | 0x80000000u;
                for (uint32_t& s : src) {
                    const uint32_t r = next(), kind = (r >> 8) % 6;
                    s = r & 0x00FFFFFF;
                    s |= kind < 2 ? 0u : kind < 4 ? 0xFF000000u : r & 0xFF000000u;
                    if (keyed && kind == 5) s = key;
                }
                for (uint32_t& d : got) d = next();
                std::vector<uint32_t> want = got;
                const ptrdiff_t pitch = upwards ? -dst_pitch : dst_pitch;
                const ptrdiff_t first = upwards ? (kRows - 1) * dst_pitch : 0;
                for (int r = 0; r < kRows; ++r)
                    blend_row_scalar(want.data() + first + r * pitch, src.data() + r * src_pitch, w, keyed, key);
                blend_rows(got.data() + first, pitch, src.data(), src_pitch, w, kRows, keyed, key);
                for (size_t i = 0; i < got.size(); ++i) {
                    if (got[i] != want[i]) {
                        std::printf("rectangle %dx%d%s%s, row %zu, pixel %zu: gave %08X, want %08X\n", w, kRows,
                                    keyed ? ", keyed" : "", upwards ? ", upwards" : "", i / dst_pitch,
                                    i % dst_pitch, got[i], want[i]);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

int main() {
    if (!whole_rows() || !rectangles()) return 1;
    std::puts("ok");
    return 0;
}
