/*
 * Runs the Windows Imaging Component's decoder and PNG encoder on a Picture, as the baselines the
 * benches time against. Both public functions share one WIC factory, made on first use, and that
 * first use also initializes COM on the calling thread. Loading opens the file, decodes its first
 * frame into a new picture, then fills it either by bands of packed 24-bit rows widened in place
 * or through a converter to 32-bit; either way each pixel's top byte ends clear. Encoding wraps
 * the picture's pixels as a WIC bitmap, writes a PNG into a memory stream and copies the stream's
 * bytes into a vector.
 */
#include "wic_baseline.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab::bench {
namespace {

using Microsoft::WRL::ComPtr;

// Turns any failing HRESULT into the program's error, labelled with what was being done.
void Check(HRESULT hr, const wchar_t* what) {
    if (FAILED(hr)) ThrowHresult(what, hr);
}

// One factory for the bench's thread, made before anything is timed, as the program kept one.
IWICImagingFactory* Factory() {
    // The lambda runs once; later calls return the same pointer, which is kept for the life of the
    // process.
    static IWICImagingFactory* factory = [] {
        // RPC_E_CHANGED_MODE means COM is already set up on this thread in another apartment mode,
        // which is accepted; any other failure stops here.
        const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) ThrowHresult(L"COM", init);
        IWICImagingFactory* made = nullptr;
        Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made)),
              L"WIC factory");
        return made;
    }();
    return factory;
}

// The former loader's pixel copy: the 24-bit form JPEG and most BMP decode to, a band of rows at a
// time widened in place; anything else through the converter.
void CopyPixelsInto(IWICBitmapFrameDecode* frame, Picture& picture) {
    const UINT width = static_cast<UINT>(picture.width()), height = static_cast<UINT>(picture.height());
    WICPixelFormatGUID format{};
    Check(frame->GetPixelFormat(&format), L"pixel format");
    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        constexpr int kBandRows = 32;
        // Rows go in bands of 32, the last band shorter; a height of 1080 gives 33 full bands and
        // one of 24 rows.
        for (int top = 0; top < picture.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, picture.height() - top);
            const WICRect band{0, top, picture.width(), rows};
            // Stride is width × 3 with no padding, so a band's packed bytes fill only the first
            // three quarters of its 32-bit rows.
            Check(frame->CopyPixels(&band, width * 3, width * 3 * static_cast<UINT>(rows),
                                    reinterpret_cast<BYTE*>(picture.row(top))),
                  L"pixels");
            uint32_t* pixels = picture.row(top);
            const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels);
            // Widening runs from the last pixel back, so no write lands on bytes not yet read:
            // pixel 2 reads bytes 6 to 8 and writes 8 to 11, and pixel 1 then reads 3 to 5, still
            // intact. It treats the band's rows as width pixels each, back to back.
            for (size_t i = size_t(width) * size_t(rows); i-- > 0;) {
                const uint8_t* p = in + i * 3;
                pixels[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
            }
        }
        return;
    }
    ComPtr<IWICFormatConverter> converter;
    Check(Factory()->CreateFormatConverter(&converter), L"converter");
    Check(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          L"converter");
    Check(converter->CopyPixels(nullptr, width * 4, width * 4 * height, reinterpret_cast<BYTE*>(picture.pixels())),
          L"pixels");
    // The fourth byte of 32bppBGR carries no colour, so it is cleared to match the 24-bit path.
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) picture.pixels()[i] &= 0x00FFFFFFu;
}

}  // namespace

std::vector<uint8_t> EncodePngWithWic(const Picture& picture) {
    IWICImagingFactory* factory = Factory();
    const UINT width = static_cast<UINT>(picture.width()), height = static_cast<UINT>(picture.height());
    ComPtr<IWICBitmap> source;
    // The bitmap reads the picture's own buffer; the const_cast only suits the call's signature.
    Check(factory->CreateBitmapFromMemory(width, height,
                                          picture.hasAlpha() ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat32bppBGR,
                                          width * 4, width * 4 * height,
                                          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(picture.pixels())), &source),
          L"WIC bitmap");
    ComPtr<IStream> stream;
    // A null handle lets the stream allocate its own memory, and TRUE frees that memory when the
    // stream is released.
    Check(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), L"stream");
    ComPtr<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), L"PNG encoder");
    Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), L"PNG encoder");
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(&frame, &options), L"PNG frame");
    Check(frame->Initialize(options.Get()), L"PNG frame");
    Check(frame->SetSize(width, height), L"PNG size");
    // Without alpha the frame asks for 24-bit, and WriteSource converts the 32-bit source to it.
    WICPixelFormatGUID format = picture.hasAlpha() ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), L"PNG pixel format");
    Check(frame->WriteSource(source.Get(), nullptr), L"PNG pixels");
    Check(frame->Commit(), L"PNG frame");
    Check(encoder->Commit(), L"PNG file");

    HGLOBAL memory = nullptr;
    Check(::GetHGlobalFromStream(stream.Get(), &memory), L"stream");
    STATSTG stat{};
    // The memory block can be larger than what was written, so the stream's size bounds the copy.
    Check(stream->Stat(&stat, STATFLAG_NONAME), L"stream");
    GlobalLockScope<uint8_t> data(memory);
    return std::vector<uint8_t>(data.get(), data.get() + stat.cbSize.QuadPart);
}

Picture LoadPictureFileWithWic(const std::wstring& path) {
    IWICImagingFactory* factory = Factory();
    // The file is declared before the decoder and frame, so it is closed only after they are
    // released.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) ThrowLastError(L"Cannot open " + path);
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file.get()), nullptr,
                                               WICDecodeMetadataCacheOnDemand, &decoder),
          L"decoder");
    ComPtr<IWICBitmapFrameDecode> frame;
    // Only the first frame is read; further frames of a file are ignored.
    Check(decoder->GetFrame(0, &frame), L"frame");
    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height), L"size");
    // CopyPixelsInto takes its sides back from the picture, so the picture must be made at the
    // frame's size first.
    Picture picture = Picture::Create(static_cast<int>(width), static_cast<int>(height));
    CopyPixelsInto(frame.Get(), picture);
    return picture;
}

}  // namespace pixgrab::bench
