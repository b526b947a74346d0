/*
 * XORs a buffer with a stream of mixed 64-bit counter values, using the widest loop the processor
 * supports. The plain loop defines the bytes; the vector loops compute the same words side by side
 * and hand their remainder to the plain loop at the state it would have reached by itself. The
 * choice is made once and kept in a function-local static, through which every call goes. Running
 * the same call twice restores the buffer.
 */
#include "platform/sec/xor_stream.hpp"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXMORSEC_X86 1
#endif

namespace vexmorsec {
namespace {

// These must equal the multipliers inside Mix64; otherwise the vector loops would give other bytes
// than the plain one.
constexpr std::uint64_t kMul1 = 0xBF58476D1CE4E5B9ULL;
constexpr std::uint64_t kMul2 = 0x94D049BB133111EBULL;

// The definition of the stream: every other loop must give exactly these bytes.
void XorStreamPlain(unsigned char* p, std::size_t len, std::uint64_t state) {
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        // The state moves on before it is used, so the first word comes from state + kGolden. The
        // vector loops therefore start their lanes at 1 * kGolden, not at 0.
        state += kGolden;
        std::uint64_t word;
        // Copied through memcpy because the buffer may start at any address.
        std::memcpy(&word, p + i, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        word ^= Mix64(state);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        std::memcpy(p + i, &word, 8);
    }
    // One to seven bytes left take the low bytes of one more word, lowest first, just as a full
    // little-endian word would. A shorter buffer thus gets the same stream as the start of a
    // longer one.
    if (i < len) {
        state += kGolden;
        const std::uint64_t word = Mix64(state);
        for (std::size_t b = 0; i < len; ++i, ++b)
            p[i] ^= static_cast<unsigned char>(word >> (8 * b));
    }
}

#if defined(VEXMORSEC_X86)

// Four words at a time. The processor has no 64-bit lane multiply here, so each product
// is made from three 32-bit ones (the high half of the low words is all that is missing).
__attribute__((target("avx2"))) inline __m256i MulLow64(__m256i a, __m256i c, __m256i cHigh) {
    const __m256i low = _mm256_mul_epu32(a, c);
    // The multiply reads only the low 32 bits of each lane, so the high half of `a` is shifted
    // down and that of `c` comes as its own constant. The product of both high halves would lie
    // wholly above bit 63 and is left out.
    const __m256i cross =
        _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), c), _mm256_mul_epu32(a, cHigh));
    return _mm256_add_epi64(low, _mm256_slli_epi64(cross, 32));
}

// Mix64 on four lanes at once; the shifts 30, 27 and 31 and the order of the multipliers must
// match it.
__attribute__((target("avx2"))) inline __m256i Mix4(__m256i z, __m256i m1, __m256i m1High, __m256i m2,
                                                    __m256i m2High) {
    z = MulLow64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), m1, m1High);
    z = MulLow64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), m2, m2High);
    return _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
}

// A block is 64 bytes, eight words in two vectors. With 100 bytes there is one block, and the
// plain loop does the other 36 from state + 8 * kGolden.
__attribute__((target("avx2"))) void XorStreamAvx2(unsigned char* p, std::size_t len, std::uint64_t state) {
    const std::size_t blocks = len / 64;
    const __m256i m1 = _mm256_set1_epi64x(static_cast<long long>(kMul1));
    const __m256i m1High = _mm256_set1_epi64x(static_cast<long long>(kMul1 >> 32));
    const __m256i m2 = _mm256_set1_epi64x(static_cast<long long>(kMul2));
    const __m256i m2High = _mm256_set1_epi64x(static_cast<long long>(kMul2 >> 32));
    // Each vector moves on by eight words, its own four and the four of the other vector.
    const __m256i step = _mm256_set1_epi64x(static_cast<long long>(8 * kGolden));
    // The first argument goes to the lowest lane, which lies first in memory, so the lanes follow
    // the order of the stream.
    __m256i s0 = _mm256_setr_epi64x(
        static_cast<long long>(state + 1 * kGolden), static_cast<long long>(state + 2 * kGolden),
        static_cast<long long>(state + 3 * kGolden), static_cast<long long>(state + 4 * kGolden));
    __m256i s1 = _mm256_add_epi64(s0, _mm256_set1_epi64x(static_cast<long long>(4 * kGolden)));
    for (std::size_t b = 0; b < blocks; ++b) {
        auto* at = reinterpret_cast<__m256i*>(p + 64 * b);
        const __m256i d0 = _mm256_loadu_si256(at);
        const __m256i d1 = _mm256_loadu_si256(at + 1);
        _mm256_storeu_si256(at, _mm256_xor_si256(d0, Mix4(s0, m1, m1High, m2, m2High)));
        _mm256_storeu_si256(at + 1, _mm256_xor_si256(d1, Mix4(s1, m1, m1High, m2, m2High)));
        s0 = _mm256_add_epi64(s0, step);
        s1 = _mm256_add_epi64(s1, step);
    }
    XorStreamPlain(p + 64 * blocks, len - 64 * blocks, state + 8 * blocks * kGolden);
}

// Shifts through the zero-masked form with every lane kept: the plain form draws on undefined
// lanes that one compiler version warns about.
template <unsigned N> __attribute__((target("avx512f"))) inline __m512i ShiftRight(__m512i z) {
    return _mm512_maskz_srli_epi64(0xFF, z, N);
}

// The 64-bit lane multiply belongs to avx512dq, which is why Kernels asks for that feature as well
// as avx512f.
__attribute__((target("avx512f,avx512dq"))) inline __m512i Mix8(__m512i z, __m512i m1, __m512i m2) {
    z = _mm512_mullo_epi64(_mm512_xor_si512(z, ShiftRight<30>(z)), m1);
    z = _mm512_mullo_epi64(_mm512_xor_si512(z, ShiftRight<27>(z)), m2);
    return _mm512_xor_si512(z, ShiftRight<31>(z));
}

// The same scheme with 128-byte blocks of sixteen words. With 300 bytes there are two blocks, and
// the last 44 bytes start from state + 32 * kGolden.
__attribute__((target("avx512f,avx512dq"))) void XorStreamAvx512(unsigned char* p, std::size_t len,
                                                                 std::uint64_t state) {
    const std::size_t blocks = len / 128;
    const __m512i m1 = _mm512_set1_epi64(static_cast<long long>(kMul1));
    const __m512i m2 = _mm512_set1_epi64(static_cast<long long>(kMul2));
    const __m512i step = _mm512_set1_epi64(static_cast<long long>(16 * kGolden));
    __m512i s0 = _mm512_setr_epi64(
        static_cast<long long>(state + 1 * kGolden), static_cast<long long>(state + 2 * kGolden),
        static_cast<long long>(state + 3 * kGolden), static_cast<long long>(state + 4 * kGolden),
        static_cast<long long>(state + 5 * kGolden), static_cast<long long>(state + 6 * kGolden),
        static_cast<long long>(state + 7 * kGolden), static_cast<long long>(state + 8 * kGolden));
    __m512i s1 = _mm512_add_epi64(s0, _mm512_set1_epi64(static_cast<long long>(8 * kGolden)));
    for (std::size_t b = 0; b < blocks; ++b) {
        unsigned char* at = p + 128 * b;
        const __m512i d0 = _mm512_loadu_si512(at);
        const __m512i d1 = _mm512_loadu_si512(at + 64);
        _mm512_storeu_si512(at, _mm512_xor_si512(d0, Mix8(s0, m1, m2)));
        _mm512_storeu_si512(at + 64, _mm512_xor_si512(d1, Mix8(s1, m1, m2)));
        s0 = _mm512_add_epi64(s0, step);
        s1 = _mm512_add_epi64(s1, step);
    }
    XorStreamPlain(p + 128 * blocks, len - 128 * blocks, state + 16 * blocks * kGolden);
}

#endif

// The order matters: Chosen takes the last entry, so a loop added here must stand after those it
// should be preferred to. The plain loop is there on any processor, so the list is never empty.
std::vector<StreamKernel> Kernels() {
    std::vector<StreamKernel> kernels{{"plain", &XorStreamPlain}};
#if defined(VEXMORSEC_X86)
    // Makes the feature data ready before it is asked for, since this can run while static objects
    // are still being set up.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", &XorStreamAvx2});
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        kernels.push_back({"avx512", &XorStreamAvx512});
#endif
    return kernels;
}

// A static inside the function is set on first use, so a call from another file's static
// initialiser also finds a loop already chosen.
XorStreamFn& Chosen() {
    static XorStreamFn chosen = Kernels().back().run;
    return chosen;
}

// Chosen when the library loads, so the first call pays nothing.
[[maybe_unused]] const XorStreamFn kChosenAtLoad = Chosen();

} // namespace

// With length 0 no loop reads or writes anything, so a null pointer is accepted then; the exports
// in vexmor_sec.cpp rely on this.
void XorStream(unsigned char* bytes, std::size_t length, std::uint64_t state) {
    Chosen()(bytes, length, state);
}

// Lists each loop this processor can run, so that their results can be compared with the plain
// one, which comes first.
std::vector<StreamKernel> AvailableStreamKernels() {
    return Kernels();
}

} // namespace vexmorsec
