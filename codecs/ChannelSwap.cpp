/*
 * Reverses the byte order of packed pixels, sixteen at a time with byte shuffles where the
 * processor has SSSE3 and one at a time elsewhere. The four public functions at the end share one
 * pattern: ask HasSsse3 once per call, then run either the vector routine or its scalar twin,
 * which give the same bytes. The vector routines also hand their scalar twin the pixels that do
 * not fill a group of sixteen, so a change to the pixel layout has to be made in both.
 */
#include "codecs/ChannelSwap.h"

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// GCC-style compilers on x86 build the vector routines through per-function target attributes, so
// the rest of the program need not be compiled for SSSE3. Such a routine may run only after
// HasSsse3 has returned true.
#define VELMORA_SWAP_WITH_SSSE3 1
#include <tmmintrin.h>
#endif

namespace velmora {

namespace {

// The first byte is held in a local before anything is written, which lets source and destination
// be the same block.
void CopySwappingScalar(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, source += 3, destination += 3) {
        const std::uint8_t first = source[0];
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = first;
    }
}

// All of a's pixel is saved before b's is written over it: a = (1, 2, 3) and b = (4, 5, 6) become
// (6, 5, 4) and (3, 2, 1).
void ExchangeSwappingScalar(std::uint8_t* a, std::uint8_t* b, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, a += 3, b += 3) {
        const std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2];
        a[0] = b[2];
        a[1] = b[1];
        a[2] = b[0];
        b[0] = a2;
        b[1] = a1;
        b[2] = a0;
    }
}

void CopyBgrxScalar(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, source += 4, destination += 3) {
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = source[0];
    }
}

#ifdef VELMORA_SWAP_WITH_SSSE3
// Sixteen pixels (48 bytes, three vectors) at a time: each output vector is
// gathered from the input vectors with byte shuffles.
struct SwapMasks {
    // Named by output vector, then input vector. Pixel 5 (bytes 15 to 17) and pixel 10 (bytes 30
    // to 32) straddle vector borders, so an output also needs bytes from its neighbours. Output 0
    // needs nothing from input 2, nor output 2 from input 0, hence seven masks and not nine.
    __m128i out0From0, out0From1, out1From0, out1From1, out1From2, out2From1, out2From2;
};

__attribute__((target("ssse3"))) inline SwapMasks MakeSwapMasks() {
    const char z = -128; // shuffle index that yields zero
    // Entry k names the input byte that lands at output byte k. Output byte 15 is source byte 17,
    // which is byte 1 of the second vector: the first mask leaves a zero there and the second
    // fills it.
    return {_mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, z),
            _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, z, z, z, 1),
            _mm_setr_epi8(z, 15, z, z, z, z, z, z, z, z, z, z, z, z, z, z),
            _mm_setr_epi8(0, z, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, z, 15),
            _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0, z),
            _mm_setr_epi8(14, z, z, z, z, z, z, z, z, z, z, z, z, z, z, z),
            _mm_setr_epi8(z, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13)};
}

struct SixteenPixels {
    __m128i part0, part1, part2;
};

__attribute__((target("ssse3"))) inline SixteenPixels Load16Pixels(const std::uint8_t* source) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 32))};
}

__attribute__((target("ssse3"))) inline void Store16Pixels(const SixteenPixels& pixels,
                                                           std::uint8_t* destination) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), pixels.part0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16), pixels.part1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 32), pixels.part2);
}

__attribute__((target("ssse3"))) inline SixteenPixels Swap16Pixels(const SwapMasks& m,
                                                                   const SixteenPixels& in) {
    // At each output position just one mask picks a byte and the others yield zero, so OR joins
    // the pieces without mixing them.
    return {_mm_or_si128(_mm_shuffle_epi8(in.part0, m.out0From0), _mm_shuffle_epi8(in.part1, m.out0From1)),
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in.part0, m.out1From0),
                                      _mm_shuffle_epi8(in.part1, m.out1From1)),
                         _mm_shuffle_epi8(in.part2, m.out1From2)),
            _mm_or_si128(_mm_shuffle_epi8(in.part1, m.out2From1), _mm_shuffle_epi8(in.part2, m.out2From2))};
}

__attribute__((target("ssse3"))) void CopySwappingSsse3(const std::uint8_t* source, std::uint8_t* destination,
                                                        std::size_t pixels) {
    const SwapMasks masks = MakeSwapMasks();
    std::size_t i = 0;
    // All 48 bytes of a group are loaded before any is stored, which keeps in-place use correct.
    // With 100 pixels, six groups cover 96 and the scalar loop does the last 4.
    for (; i + 16 <= pixels; i += 16)
        Store16Pixels(Swap16Pixels(masks, Load16Pixels(source + i * 3)), destination + i * 3);
    CopySwappingScalar(source + i * 3, destination + i * 3, pixels - i);
}

// As CopySwappingSsse3, but the destination is written with non-temporal
// stores (it is not read again soon, and the stores then need not fetch the
// lines they fill). Groups are aligned on the destination.
__attribute__((target("ssse3"))) void CopySwappingStreamingSsse3(const std::uint8_t* source,
                                                                 std::uint8_t* destination,
                                                                 std::size_t pixels) {
    const SwapMasks masks = MakeSwapMasks();
    // Pixels ahead of the first 16-byte-aligned group (3 is invertible
    // modulo 16, so some start within 16 pixels is aligned).
    std::size_t head = 0;
    // Each pixel moves the address by 3: from an address 4 past a 16-byte boundary, 4 pixels (12
    // bytes) reach the next one. If the pixels run out first, fewer than 16 existed and the vector
    // loop below does not run.
    while (head < pixels && head < 16 && (reinterpret_cast<std::uintptr_t>(destination + head * 3) & 15) != 0)
        ++head;
    CopySwappingScalar(source, destination, head);
    std::size_t i = head;
    for (; i + 16 <= pixels; i += 16) {
        const SixteenPixels out = Swap16Pixels(masks, Load16Pixels(source + i * 3));
        auto* target = reinterpret_cast<__m128i*>(destination + i * 3);
        // Streaming stores fault on an address that is not 16-byte aligned; groups of 48 bytes
        // keep the alignment the head established.
        _mm_stream_si128(target, out.part0);
        _mm_stream_si128(target + 1, out.part1);
        _mm_stream_si128(target + 2, out.part2);
    }
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows.
    _mm_sfence();
    CopySwappingScalar(source + i * 3, destination + i * 3, pixels - i);
}

__attribute__((target("ssse3"))) void ExchangeSwappingSsse3(std::uint8_t* a, std::uint8_t* b,
                                                            std::size_t pixels) {
    const SwapMasks masks = MakeSwapMasks();
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        // Both groups are loaded and swapped before either block is written, since the first store
        // destroys a's original pixels.
        const SixteenPixels fromA = Swap16Pixels(masks, Load16Pixels(a + i * 3));
        const SixteenPixels fromB = Swap16Pixels(masks, Load16Pixels(b + i * 3));
        Store16Pixels(fromB, a + i * 3);
        Store16Pixels(fromA, b + i * 3);
    }
    ExchangeSwappingScalar(a + i * 3, b + i * 3, pixels - i);
}

// Sixteen 4-byte pixels (four vectors) at a time: each vector gives 12
// bytes, and the four pieces are joined into three vectors.
__attribute__((target("ssse3"))) void CopyBgrxAsRgbSsse3(const std::uint8_t* source,
                                                         std::uint8_t* destination, std::size_t pixels) {
    const char z = -128;
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, z, z, z, z);
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const auto* in = reinterpret_cast<const __m128i*>(source + i * 4);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), pack);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pack);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pack);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pack);
        auto* out = reinterpret_cast<__m128i*>(destination + i * 3);
        // Each packed vector holds 12 bytes and four zeros, so shifted neighbours can be ORed: 12
        // bytes of a with 4 of b, then 8 of b with 8 of c, then 4 of c with 12 of d. That makes
        // exactly 48 bytes, with no write past the group.
        _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    CopyBgrxScalar(source + i * 4, destination + i * 3, pixels - i);
}

bool HasSsse3() {
    // The processor is queried on the first call only; later calls reuse the stored answer.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

// The BMP row converter calls this once per 24-bit row, and rows can start at different
// alignments, so the head is worked out anew in each call.
void CopySwappingRedBlueToMemory(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) {
#ifdef VELMORA_SWAP_WITH_SSSE3
    if (HasSsse3()) {
        CopySwappingStreamingSsse3(source, destination, pixels);
        return;
    }
#endif
    CopySwappingScalar(source, destination, pixels);
}

void ExchangeSwappingRedBlue(std::uint8_t* a, std::uint8_t* b, std::size_t pixels) {
#ifdef VELMORA_SWAP_WITH_SSSE3
    if (HasSsse3()) {
        ExchangeSwappingSsse3(a, b, pixels);
        return;
    }
#endif
    ExchangeSwappingScalar(a, b, pixels);
}

void CopySwappingRedBlue(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) {
#ifdef VELMORA_SWAP_WITH_SSSE3
    if (HasSsse3()) {
        CopySwappingSsse3(source, destination, pixels);
        return;
    }
#endif
    CopySwappingScalar(source, destination, pixels);
}

void CopyBgrxAsRgb(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels) {
#ifdef VELMORA_SWAP_WITH_SSSE3
    if (HasSsse3()) {
        CopyBgrxAsRgbSsse3(source, destination, pixels);
        return;
    }
#endif
    CopyBgrxScalar(source, destination, pixels);
}

} // namespace velmora
