// Checks one vector kernel of blend_row against its scalar twin for every
// (source channel, destination channel, alpha) triple, 2^24 of them, and
// checks the twin against the blend rule written out here.
//
//   blend_row_check sse2|avx2|avx512bw|auto
//
// Prints "ok" and exits 0; prints "missing" and exits 3 when the processor
// lacks the kernel; prints the first difference and exits 1.
//
// The rows are those of blend_cases.h: four passes of 2^16 rows of 256
// pixels that cover every triple, with and without a colour key, in blocks
// of mixed alpha and in wholly transparent or opaque blocks. Every row goes
// to the kernel in pieces of 1 to 47 pixels, a different cut per row, so each kernel's remainder passes
// through the narrower kernels and the scalar tail at every length.
#include <cstdio>
#include <cstring>
#include <vector>

#include "blend_cases.h"
#include "raster/blit_rows.h"

namespace {

constexpr int kRow = kCaseRow;
constexpr int kGuard = 16;  // pixels after the row that no kernel may touch
constexpr uint32_t kGuardPixel = 0x5EADBEEFu;

// The blend rule, channel by channel.
uint32_t rule(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (sc * a + dc * (255 - a)) / 255 << shift;
    }
    return out;
}

bool run(const char* name, BlendKernel kernel, bool automatic) {
    std::vector<uint32_t> src(kRow), want(kRow), got(kRow + kGuard);
    for (int pass = 0; pass < 4; ++pass) {
        const bool keyed = case_keyed(pass);
        for (uint32_t p = 0; p < 256; ++p) {
            for (uint32_t q = 0; q < 256; ++q) {
                const uint32_t key = fill_case(pass, p, q, src.data(), got.data());
                std::memcpy(want.data(), got.data(), kRow * sizeof(uint32_t));
                for (int g = 0; g < kGuard; ++g) got[kRow + g] = kGuardPixel;
                blend_row_scalar(want.data(), src.data(), kRow, keyed, key);
                for (int j = 0; j < kRow; ++j) {
                    const uint32_t d = case_destination(p, static_cast<uint32_t>(j));
                    const uint32_t r = keyed && src[j] == key ? d : rule(d, src[j]);
                    if (want[j] != r) {
                        std::printf("scalar twin: source %08X over %08X gave %08X, the rule %08X\n", src[j], d,
                                    want[j], r);
                        return false;
                    }
                }
                int x = 0;
                for (int piece = static_cast<int>((p * 256 + q) % 47); x < kRow; piece = piece % 47 + 1) {
                    const int n = piece < kRow - x ? piece : kRow - x;
                    if (automatic) blend_row(got.data() + x, src.data() + x, n, keyed, key);
                    else blend_row_with(kernel, got.data() + x, src.data() + x, n, keyed, key);
                    x += n;
                }
                for (int j = 0; j < kRow + kGuard; ++j) {
                    const uint32_t w = j < kRow ? want[j] : kGuardPixel;
                    if (got[j] != w) {
                        std::printf("%s, pass %d, row (%u, %u), pixel %d: source %08X gave %08X, want %08X\n", name,
                                    pass, p, q, j, j < kRow ? src[j] : 0, got[j], w);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static const struct {
        const char* name;
        BlendKernel kernel;
    } kernels[] = {{"sse2", BlendKernel::kSse2}, {"avx2", BlendKernel::kAvx2}, {"avx512bw", BlendKernel::kAvx512bw}};
    if (argc != 2) {
        std::fprintf(stderr, "usage: blend_row_check sse2|avx2|avx512bw|auto\n");
        return 2;
    }
    if (std::strcmp(argv[1], "auto") == 0) {
        if (!run("auto", BlendKernel::kSse2, true)) return 1;
        std::puts("ok");
        return 0;
    }
    for (const auto& k : kernels) {
        if (std::strcmp(argv[1], k.name) != 0) continue;
        uint32_t probe_dst = 0, probe_src = 0;
        if (!blend_row_with(k.kernel, &probe_dst, &probe_src, 1, false, 0)) {
            std::puts("missing");
            return 3;
        }
        if (!run(k.name, k.kernel, false)) return 1;
        std::puts("ok");
        return 0;
    }
    std::fprintf(stderr, "unknown kernel %s\n", argv[1]);
    return 2;
}
