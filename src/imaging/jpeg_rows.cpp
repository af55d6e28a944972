/*
 * Wraps libjpeg's decompressor so a fatal error comes back as a JpegFailure value rather than a
 * jump into the caller. Each public step arms its own jump target in Session, and error_exit jumps
 * back there. Session is kept on the heap, so its address stays fixed while it is stored as
 * client_data. The steps run once each, in order: ReadInfo, Start, ReadRows. A step out of order,
 * or any step after a failure, records kDamaged. CMYK and YCCK images are decoded as four inks
 * into a scratch row and converted to RGB here.
 */
#include "imaging/jpeg_rows.h"

#include <climits>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/box_shrink.h"
#include "imaging/error_jump.h"

namespace pixgrab {

struct JpegReader::Session {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    ErrorJump jump;
    std::span<const uint8_t> bytes;
    // created means jpeg_destroy_decompress is owed in the destructor; started means rows may be
    // read.
    bool created = false;
    bool started = false;
    bool cmyk = false;
    JSAMPARRAY cmykRow = nullptr;  // in libjpeg's image pool, freed with the decompressor
    JpegFailure failure = JpegFailure::kNone;

    bool Fail(JpegFailure why) noexcept {
        failure = why;
        return false;
    }
    bool Failed() noexcept {
        // libjpeg sets msg_code before it calls error_exit, so after the jump this code tells
        // out-of-memory apart from damage.
        return Fail(errors.msg_code == JERR_OUT_OF_MEMORY ? JpegFailure::kNoMemory : JpegFailure::kDamaged);
    }
};

namespace {

// Never returns to libjpeg. Control lands at the most recently armed PIXGRAB_ARM_ERROR_JUMP, which
// then yields nonzero.
[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    auto* session = static_cast<JpegReader::Session*>(cinfo->client_data);
    PIXGRAB_TAKE_ERROR_JUMP(session->jump);
}

void IgnoreMessage(j_common_ptr) {}  // warnings are counted, with no console to go to

// Adobe's CMYK JPEGs (nearly all of them) store the inks inverted: 255 is no ink.
uint32_t CmykToRgb(const uint8_t* p, bool inverted) noexcept {
    // Each channel is its ink-free level times black's, rounded. With inverted inks, c = 200 and k
    // = 255 give (200 * 255 + 127) / 255 = 200, and k = 0 gives 0.
    const uint32_t c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1],
                   y = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
    return (c * k + 127) / 255 << 16 | (m * k + 127) / 255 << 8 | (y * k + 127) / 255;
}

}  // namespace

int JpegScaleToCover(int width, int height, int boxWidth, int boxHeight) noexcept {
    const int factor = ShrinkFactorToCover(width, height, boxWidth, boxHeight);
    // Rounds the whole factor down to a fast scale: factor 3 gives 2, 5 gives 4, 16 gives 8.
    return factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
}

JpegReader::JpegReader(std::span<const uint8_t> bytes) : session_(std::make_unique<Session>()) {
    session_->bytes = bytes;
}

JpegReader::~JpegReader() {
    if (session_->created) jpeg_destroy_decompress(&session_->cinfo);
}

long JpegReader::warnings() const noexcept { return session_->errors.num_warnings; }
JpegFailure JpegReader::failure() const noexcept { return session_->failure; }

bool JpegReader::ReadInfo(JpegInfo& info) noexcept {
    Session& s = *session_;
    if (s.created) return s.Fail(JpegFailure::kDamaged);  // read once only
    const std::span<const uint8_t> b = s.bytes;
    if (b.size() < 3 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) return s.Fail(JpegFailure::kNotJpeg);
    if (b.size() > ULONG_MAX) return s.Fail(JpegFailure::kDamaged);  // more than libjpeg's memory source takes

    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = JumpOnError;
    s.errors.output_message = IgnoreMessage;
    s.cinfo.client_data = &s;
    // Armed before jpeg_create_decompress, so a failure inside it also returns here. In that case
    // created is still false and the destructor skips the destroy.
    if (PIXGRAB_ARM_ERROR_JUMP(s.jump)) return s.Failed();
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    jpeg_mem_src(&s.cinfo, b.data(), static_cast<unsigned long>(b.size()));
    // With TRUE, a stream holding only tables and no image is an error and jumps back.
    jpeg_read_header(&s.cinfo, TRUE);
    info.width = static_cast<int>(s.cinfo.image_width);
    info.height = static_cast<int>(s.cinfo.image_height);
    return true;
}

bool JpegReader::Start(int denominator, int& width, int& height) noexcept {
    Session& s = *session_;
    // Start runs only once, and only after a successful ReadInfo.
    if (!s.created || s.started || s.failure != JpegFailure::kNone) return s.Fail(JpegFailure::kDamaged);
    if (PIXGRAB_ARM_ERROR_JUMP(s.jump)) return s.Failed();
    s.cinfo.scale_num = 1;
    // The scale must be set before jpeg_start_decompress, which computes output_width and
    // output_height from it.
    s.cinfo.scale_denom = static_cast<unsigned int>(denominator);
    // The picture's own layout: B, G, R and a fourth byte (cleared row by row). Four-ink images
    // come out as their inks and are converted here; libjpeg has no conversion for them.
    s.cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&s.cinfo);
    s.started = true;
    if (s.cmyk) {
        // The scratch row comes from libjpeg's image pool, so it is freed with the decompressor. A
        // failed allocation jumps back like any other error.
        s.cmykRow = (*s.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.cinfo), JPOOL_IMAGE,
                                                  s.cinfo.output_width * 4, 1);
    }
    width = static_cast<int>(s.cinfo.output_width);
    height = static_cast<int>(s.cinfo.output_height);
    return true;
}

bool JpegReader::ReadRows(RowSink& sink) noexcept {
    Session& s = *session_;
    if (!s.started || s.failure != JpegFailure::kNone) return s.Fail(JpegFailure::kDamaged);
    if (PIXGRAB_ARM_ERROR_JUMP(s.jump)) return s.Failed();
    const int width = static_cast<int>(s.cinfo.output_width);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = static_cast<int>(s.cinfo.output_scanline);
        uint32_t* row = sink.Row(y);
        // A plain image decodes straight into the sink's row, where B, G, R, X bytes read as
        // 0xXXRRGGBB on little-endian Windows. A four-ink image goes to the scratch row first.
        JSAMPROW target = s.cmyk ? s.cmykRow[0] : reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&s.cinfo, &target, 1);
        if (s.cmyk) {
            for (int x = 0; x < width; ++x) row[x] = CmykToRgb(target + 4 * x, s.cinfo.saw_Adobe_marker);
        } else {
            for (int x = 0; x < width; ++x) row[x] &= 0x00FFFFFFu;  // libjpeg-turbo fills it with 0xFF
        }
        sink.RowDone(y);
    }
    // Reads on to the end marker, so damage after the last row still fails or warns.
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

}  // namespace pixgrab
