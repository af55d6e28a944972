#pragma once
// PNG files made byte by byte, apart from any PNG library: a real picture, or a well-formed file
// whose header claims a size, for the tests of the program's readers.

#include <cstdint>
#include <vector>

namespace pixgrab::testing {

class HandMadePng {
public:
    // An 8-bit RGB file of the pixels (0x00RRGGBB), stored without compression.
    static std::vector<uint8_t> Rgb(int width, int height, uint32_t (*pixel)(int, int));
    // A well-formed file whose header claims the size, with the pixels of a single row behind it.
    static std::vector<uint8_t> Claiming(uint32_t width, uint32_t height);

private:
    static std::vector<uint8_t> WithHeader(uint32_t width, uint32_t height, const std::vector<uint8_t>& raw);
    static void PutBigEndian(std::vector<uint8_t>& out, uint32_t value);
    static uint32_t Crc(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu);
    static void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data);
    static std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw);
};

}  // namespace pixgrab::testing
