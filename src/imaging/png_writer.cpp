#include "imaging/png_writer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "imaging/image_size.h"

namespace pixgrab {
namespace {

constexpr size_t kWindow = 32768;           // how far back deflate looks
constexpr size_t kBatchBytes = 256 * 1024;  // filtered bytes handed to deflate at a time
constexpr int kStripeRowsAtLeast = 64;      // fewer, and a stripe's start-up is not worth a thread
constexpr int kMostThreads = 8;             // more gain little and add a seam (tens of bytes) each
constexpr size_t kChunkBytes = 1 << 20;     // most bytes in one IDAT chunk

// The picture's rows and how the PNG stores them.
struct Source {
    const uint32_t* pixels;
    size_t stride;
    int width;
    int height;
    bool alpha;

    size_t rowBytes() const noexcept { return static_cast<size_t>(width) * (alpha ? 4 : 3); }
    size_t filteredRowBytes() const noexcept { return rowBytes() + 1; }  // the filter's byte first
};

// Row y as the PNG holds it: R, G, B (and A) bytes.
void Unpack(const Source& source, int y, uint8_t* out) noexcept {
    const uint32_t* in = source.pixels + static_cast<size_t>(y) * source.stride;
    if (source.alpha) {
        for (int x = 0; x < source.width; ++x, out += 4) {
            const uint32_t p = in[x];
            out[0] = static_cast<uint8_t>(p >> 16), out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p), out[3] = static_cast<uint8_t>(p >> 24);
        }
    } else {
        for (int x = 0; x < source.width; ++x, out += 3) {
            const uint32_t p = in[x];
            out[0] = static_cast<uint8_t>(p >> 16), out[1] = static_cast<uint8_t>(p >> 8), out[2] = static_cast<uint8_t>(p);
        }
    }
}

uint8_t PaethPredictor(int a, int b, int c) noexcept {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters rows in order from any starting row, keeping the row before (Up and Paeth look at it;
// above the first row there are zeros).
class RowFilter {
public:
    RowFilter(const Source& source, PngFilter filter)
        : source_(source), filter_(filter), row_(source.rowBytes()), above_(source.rowBytes()) {}

    void Filter(int y, uint8_t* out) noexcept {
        if (y == next_) {
            row_.swap(above_);
        } else if (y > 0) {
            Unpack(source_, y - 1, above_.data());
        } else {
            std::fill(above_.begin(), above_.end(), uint8_t{0});
        }
        Unpack(source_, y, row_.data());
        next_ = y + 1;

        const uint8_t* row = row_.data();
        const uint8_t* above = above_.data();
        const size_t n = row_.size(), bpp = source_.alpha ? 4 : 3;
        *out++ = static_cast<uint8_t>(filter_);
        switch (filter_) {
            case PngFilter::kNone: std::memcpy(out, row, n); break;
            case PngFilter::kSub:
                std::memcpy(out, row, bpp);
                for (size_t i = bpp; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
                break;
            case PngFilter::kUp:
                for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - above[i]);
                break;
            case PngFilter::kPaeth:
                for (size_t i = 0; i < bpp; ++i) out[i] = static_cast<uint8_t>(row[i] - above[i]);
                for (size_t i = bpp; i < n; ++i)
                    out[i] = static_cast<uint8_t>(row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
                break;
        }
    }

private:
    const Source& source_;
    PngFilter filter_;
    std::vector<uint8_t> row_;
    std::vector<uint8_t> above_;
    int next_ = -1;
};

// A raw deflate stream (the joined stream's header and checksum are written around the stripes),
// ended on every path.
class Deflater {
public:
    explicit Deflater(int level) : ok_(deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK) {}
    ~Deflater() {
        if (ok_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ok() const noexcept { return ok_; }

    void SetDictionary(std::span<const uint8_t> bytes) noexcept {
        deflateSetDictionary(&z_, bytes.data(), static_cast<uInt>(bytes.size()));
    }

    // Deflates `input` with `flush` into out[used...], growing `out` as it fills.
    bool Run(std::span<const uint8_t> input, int flush, std::vector<uint8_t>& out, size_t& used) {
        z_.next_in = const_cast<Bytef*>(input.data());
        z_.avail_in = static_cast<uInt>(input.size());
        while (true) {
            if (used == out.size()) out.resize(std::max<size_t>(out.size() * 2, 1 << 16));
            z_.next_out = out.data() + used;
            z_.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - used, UINT_MAX));
            const int result = deflate(&z_, flush);
            used = static_cast<size_t>(z_.next_out - out.data());
            if (result == Z_STREAM_ERROR) return false;
            if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0) return true;
        }
    }

private:
    z_stream z_{};
    bool ok_;
};

struct Stripe {
    int first = 0;
    int end = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 1;  // of the stripe's filtered bytes
    size_t length = 0;
    bool done = false;
};

// One stripe's rows, filtered and deflated. The last stripe closes the stream; the others end
// with a sync flush: all their bits out, on a byte boundary, the stream still open.
void CompressStripe(const Source& source, const PngSettings& settings, bool last, Stripe& stripe) noexcept {
    try {
        Deflater deflater(settings.level);
        if (!deflater.ok()) return;
        RowFilter filter(source, settings.filter);
        const size_t rowBytes = source.filteredRowBytes();
        if (stripe.first > 0) {
            // The decoder's window holds the rows before the stripe: so does the dictionary.
            const int back = static_cast<int>(std::min<size_t>(stripe.first, (kWindow + rowBytes - 1) / rowBytes));
            std::vector<uint8_t> before(static_cast<size_t>(back) * rowBytes);
            for (int i = 0; i < back; ++i) filter.Filter(stripe.first - back + i, before.data() + i * rowBytes);
            const size_t reach = std::min(before.size(), kWindow);
            deflater.SetDictionary({before.data() + before.size() - reach, reach});
        }
        const int batchRows = static_cast<int>(std::max<size_t>(1, kBatchBytes / rowBytes));
        std::vector<uint8_t> batch(static_cast<size_t>(batchRows) * rowBytes);
        stripe.deflated.resize(std::max<size_t>(1 << 16, static_cast<size_t>(stripe.end - stripe.first) * rowBytes / 8));
        size_t used = 0;
        for (int y = stripe.first; y < stripe.end;) {
            const int rows = std::min(batchRows, stripe.end - y);
            for (int i = 0; i < rows; ++i) filter.Filter(y + i, batch.data() + static_cast<size_t>(i) * rowBytes);
            const size_t bytes = static_cast<size_t>(rows) * rowBytes;
            stripe.adler = adler32(stripe.adler, batch.data(), static_cast<uInt>(bytes));
            stripe.length += bytes;
            y += rows;
            const int flush = y < stripe.end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            if (!deflater.Run({batch.data(), bytes}, flush, stripe.deflated, used)) return;
        }
        stripe.deflated.resize(used);
        stripe.done = true;
    } catch (const std::bad_alloc&) {
        // stripe.done stays false
    }
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const std::span<const uint8_t>> parts) {
    size_t length = 0;
    for (const auto& part : parts) length += part.size();
    PutBigEndian(out, static_cast<uint32_t>(length));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The zlib stream (header, the stripes, the checksum of everything) cut into IDAT chunks.
void AppendImageData(std::vector<uint8_t>& out, int level, const std::vector<Stripe>& stripes) {
    // zlib's own header for a 32 KB window, with its hint of the level used.
    const unsigned levelHint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = 0x7800 | levelHint << 6;
    header += 31 - header % 31;
    uLong adler = 1;
    for (const Stripe& stripe : stripes) adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(stripe.length));
    const uint8_t head[] = {static_cast<uint8_t>(header >> 8), static_cast<uint8_t>(header)};
    const uint8_t tail[] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                            static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};

    std::vector<std::span<const uint8_t>> pieces{head};
    for (const Stripe& stripe : stripes) pieces.emplace_back(stripe.deflated);
    pieces.emplace_back(tail);
    std::vector<std::span<const uint8_t>> chunk;
    size_t inChunk = 0;
    for (std::span<const uint8_t> piece : pieces) {
        while (!piece.empty()) {
            const size_t take = std::min(piece.size(), kChunkBytes - inChunk);
            chunk.push_back(piece.first(take));
            piece = piece.subspan(take);
            if ((inChunk += take) == kChunkBytes) {
                AppendChunk(out, "IDAT", chunk);
                chunk.clear();
                inChunk = 0;
            }
        }
    }
    if (!chunk.empty()) AppendChunk(out, "IDAT", chunk);
}

}  // namespace

PngSettings ScreenshotPngSettings() noexcept {
    PngSettings settings;
    settings.level = 6;
    settings.filter = PngFilter::kSub;
    settings.threads = 0;
    return settings;
}

bool EncodePngRows(const uint32_t* pixels, size_t stride, int width, int height, bool alpha,
                   const PngSettings& settings, std::vector<uint8_t>& out) noexcept {
    const Source source{pixels, stride, width, height, alpha};
    // Within a picture's limits (16384 x 16384) no stripe reaches the 2 GB zlib's checksum
    // arithmetic takes on Windows.
    if (width <= 0 || height <= 0 || source.filteredRowBytes() * static_cast<size_t>(height) > LONG_MAX) return false;
    try {
        const int threads = settings.threads > 0
                                ? settings.threads
                                : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
        const int count = std::clamp(height / kStripeRowsAtLeast, 1, threads);
        std::vector<Stripe> stripes(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            stripes[k].first = static_cast<int>(static_cast<int64_t>(height) * k / count);
            stripes[k].end = static_cast<int>(static_cast<int64_t>(height) * (k + 1) / count);
        }
        {
            std::vector<std::jthread> helpers;
            helpers.reserve(static_cast<size_t>(count - 1));
            for (int k = 1; k < count; ++k) {
                const bool last = k == count - 1;
                try {
                    helpers.emplace_back([&, k, last] { CompressStripe(source, settings, last, stripes[k]); });
                } catch (const std::system_error&) {
                    CompressStripe(source, settings, last, stripes[k]);  // no thread to be had: done here
                }
            }
            CompressStripe(source, settings, count == 1, stripes[0]);
        }  // the helpers are joined here
        size_t deflated = 0;
        for (const Stripe& stripe : stripes) {
            if (!stripe.done) return false;
            deflated += stripe.deflated.size();
        }

        out.reserve(out.size() + deflated + deflated / kChunkBytes * 12 + 128);
        out.insert(out.end(), std::begin(kPngSignature), std::end(kPngSignature));
        std::vector<uint8_t> header;
        PutBigEndian(header, static_cast<uint32_t>(width));
        PutBigEndian(header, static_cast<uint32_t>(height));
        // 8 bits a channel, RGB or RGBA, deflate, adaptive filtering, not interlaced.
        header.insert(header.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
        const std::span<const uint8_t> headerPart[] = {header};
        AppendChunk(out, "IHDR", headerPart);
        AppendImageData(out, settings.level, stripes);
        AppendChunk(out, "IEND", {});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixgrab
