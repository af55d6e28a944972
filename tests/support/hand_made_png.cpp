/*
 * Assembles PNG files by hand. Rgb and Claiming produce raw scanlines, and WithHeader wraps them
 * in the signature and the IHDR, IDAT and IEND chunks. Chunk frames each chunk with its length and
 * CRC-32. Stored turns the scanlines into a zlib stream of uncompressed deflate blocks ending in
 * an Adler-32 checksum.
 */
#include "support/hand_made_png.h"

#include <algorithm>
#include <cstddef>

namespace pixgrab::testing {

std::vector<uint8_t> HandMadePng::Rgb(int width, int height, uint32_t (*pixel)(int, int)) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Every scanline starts with its filter byte, so a 2×1 picture gives 1 + 2×3 = 7 raw
        // bytes.
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p)});
        }
    }
    return WithHeader(width, height, raw);
}

std::vector<uint8_t> HandMadePng::Claiming(uint32_t width, uint32_t height) {
    // 49 zero bytes: one filter byte and three bytes for each of 16 pixels, whatever size the
    // header claims.
    return WithHeader(width, height, std::vector<uint8_t>(1 + 3 * 16, 0));
}

std::vector<uint8_t> HandMadePng::WithHeader(uint32_t width, uint32_t height, const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
}

void HandMadePng::PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

uint32_t HandMadePng::Crc(const uint8_t* data, size_t size, uint32_t crc) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u − (crc & 1u) is all ones when the low bit is set and zero otherwise, so 0xEDB88320u
        // is XORed in only after shifting out a 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void HandMadePng::Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length field; it starts from all ones and
    // is inverted at the end.
    PutBigEndian(png, Crc(png.data() + start, png.size() - start) ^ 0xFFFFFFFFu);
}

std::vector<uint8_t> HandMadePng::Stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t at = 0;
    do {
        // A stored block holds at most 65535 bytes: 70000 raw bytes make blocks of 65535 and 4465.
        // Empty input still yields one empty final block, because the loop body runs once.
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + length == raw.size();
        // The first byte sets the final bit only on the last block, with type 0 for stored. Then
        // come LEN and its complement NLEN, low byte first.
        zlib.insert(zlib.end(), {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(length),
                                 static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                                 static_cast<uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                    raw.begin() + static_cast<ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // The Adler-32 of the uncompressed bytes, written high byte first as zlib expects.
    PutBigEndian(zlib, (b << 16) | a);
    return zlib;
}

}  // namespace pixgrab::testing
