#include "imaging/png_reader.h"

#include <cstring>

#include <png.h>

#include "imaging/error_jump.h"

namespace pixgrab {

struct PngReader::Session {
    ErrorJump jump;
    bool outOfMemory = false;
    std::span<const uint8_t> bytes;
    size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInfo header;
    PngFailure failure = PngFailure::kNone;

    bool Fail(PngFailure why) noexcept {
        failure = why;
        return false;
    }
    bool Failed() noexcept { return Fail(outOfMemory ? PngFailure::kNoMemory : PngFailure::kDamaged); }
};

namespace {

using Session = PngReader::Session;

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    session->outOfMemory = message && (std::strstr(message, "memory") || std::strstr(message, "Memory"));
    PIXGRAB_TAKE_ERROR_JUMP(session->jump);
}

void IgnoreWarning(png_structp, png_const_charp) {}  // no console to go to; damage that matters is an error

// A transparent colour is the only ancillary chunk that changes the pixels; text, profiles and
// the rest are skipped unread.
void SkipAncillaryChunksButTransparency(png_structp png) {
    static const png_byte transparency[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, transparency, 1);
}

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (session->bytes.size() - session->position < length) png_error(png, "the file is cut short");
    std::memcpy(data, session->bytes.data() + session->position, length);
    session->position += length;
}

}  // namespace

PngReader::PngReader(std::span<const uint8_t> bytes) : session_(std::make_unique<Session>()) {
    session_->bytes = bytes;
}

PngReader::~PngReader() {
    if (session_->png) png_destroy_read_struct(&session_->png, &session_->info, nullptr);
}

PngFailure PngReader::failure() const noexcept { return session_->failure; }

bool PngReader::ReadInfo(PngInfo& info) noexcept {
    Session& s = *session_;
    if (s.png) return s.Fail(PngFailure::kDamaged);  // read once only
    if (s.bytes.size() < 8 || png_sig_cmp(s.bytes.data(), 0, 8) != 0) return s.Fail(PngFailure::kNotPng);
    // Armed before the structure is made: libpng reports a failure to make it through the same jump.
    if (PIXGRAB_ARM_ERROR_JUMP(s.jump)) return s.Failed();
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, JumpOnError, IgnoreWarning);
    if (!s.png) return s.Fail(PngFailure::kNoMemory);
    s.info = png_create_info_struct(s.png);
    if (!s.info) return s.Fail(PngFailure::kNoMemory);
    png_set_read_fn(s.png, &s, ReadFromMemory);
    // Any size the format allows is read; the caller refuses what it cannot hold, as "too large"
    // rather than "damaged".
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    SkipAncillaryChunksButTransparency(s.png);
    png_read_info(s.png, s.info);

    const png_byte colourType = png_get_color_type(s.png, s.info);
    s.header.width = static_cast<int>(png_get_image_width(s.png, s.info));
    s.header.height = static_cast<int>(png_get_image_height(s.png, s.info));
    s.header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    s.header.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    info = s.header;
    return true;
}

bool PngReader::ReadRows(RowSink& sink) noexcept {
    Session& s = *session_;
    if (!s.png || s.failure != PngFailure::kNone) return s.Fail(PngFailure::kDamaged);
    if (PIXGRAB_ARM_ERROR_JUMP(s.jump)) return s.Failed();
    // Whatever the file holds comes out as B, G, R, A bytes: the picture's 0xAARRGGBB. Palettes,
    // grey and fewer than 8 bits are widened, 16 bits rounded to 8, a transparent colour becomes
    // alpha, and an opaque image gets a zero fourth byte.
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    if (!s.header.hasAlpha) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(s.header.width) * 4)
        png_error(s.png, "the rows do not come out as 4 bytes a pixel");
    for (int pass = 0; pass < passes; ++pass) {
        const bool last = pass == passes - 1;
        for (int y = 0; y < s.header.height; ++y) {
            png_read_row(s.png, reinterpret_cast<png_bytep>(sink.Row(y)), nullptr);
            if (last) sink.RowDone(y);
        }
    }
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace pixgrab
