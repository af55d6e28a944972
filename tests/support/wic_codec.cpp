/*
 * Encodes a Picture into a whole image file, and decodes an image file into pixels, with the
 * Windows Imaging Component, so tests can check files without the program's own writers and
 * readers. Each function enters COM for the call and creates a WIC factory. It chains its setup
 * calls with &&, so the first failing HRESULT skips the rest and a std::runtime_error is thrown.
 * Encoding writes into a memory-backed stream and copies the finished bytes out. Decoding reads
 * the caller's bytes in place and converts the first frame to 32-bit BGRA.
 */
#include "support/wic_codec.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <stdexcept>

#include "win32/handles.h"

namespace pixgrab::testing {

using Microsoft::WRL::ComPtr;

namespace {

// COM for one call, balanced whether or not the caller has it on this thread already.
struct ComScope {
    // CoInitializeEx returns S_FALSE when the thread already has COM; that still counts as success
    // and needs its own CoUninitialize. A failure such as RPC_E_CHANGED_MODE is left unbalanced.
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComScope() = default;
    // Copying is deleted so one successful initialization is never uninitialized twice.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(hr)) ::CoUninitialize();
    }
};

}  // namespace

std::string EncodeWithWic(const GUID& container, const Picture& picture) {
    // Declared before every ComPtr, so it is destroyed after them: all interfaces are released
    // before CoUninitialize runs.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // In and out: SetPixelFormat may replace the asked-for 32bppBGR with the layout the encoder
    // takes, and that layout is checked once the chain succeeds.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    const UINT width = static_cast<UINT>(picture.width()), height = static_cast<UINT>(picture.height());
    HGLOBAL memory = nullptr;
    STATSTG stat{};
    // CreateStreamOnHGlobal with no handle and TRUE allocates growing memory that is freed when
    // the stream is released.
    const bool made =
        SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
        SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options.Get())) &&
        SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format));
    if (!made) throw std::runtime_error("the system's image encoder is not available");
    // The encoder may ask for another layout: 24-bit B, G, R rows then.
    const bool packed = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
    if (!packed && !IsEqualGUID(format, GUID_WICPixelFormat32bppBGR))
        throw std::runtime_error("the system's image encoder wants a pixel layout these tests do not make");
    // Rows are appended with no padding, so the stride is exact: a 5-pixel row is 15 bytes packed
    // or 20 unpacked, and pixels ends up stride * height bytes.
    const UINT stride = width * (packed ? 3 : 4);
    std::string pixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t c = picture.row(y)[x];
            // The pixel's low byte goes first as blue, then green, then red, which is the B, G, R
            // byte order; the top byte is dropped, and for 32bppBGR a zero fourth byte is written.
            pixels += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF)};
            if (!packed) pixels += '\0';
        }
    }
    // The frame is committed before the encoder, and the stream holds the finished file only after
    // both. Stat gives the stream's size, which is how many bytes of the memory are the file.
    const bool written = SUCCEEDED(frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()),
                                                      reinterpret_cast<BYTE*>(pixels.data()))) &&
                         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
                         SUCCEEDED(::GetHGlobalFromStream(stream.Get(), &memory)) &&
                         SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
    if (!written) throw std::runtime_error("the system's image encoder failed");
    GlobalLockScope<char> data(memory);
    // Copies only cbSize bytes out of the stream's memory before that memory is released with the
    // stream.
    return std::string(data.get(), static_cast<size_t>(stat.cbSize.QuadPart));
}

Pixels DecodeWithWic(const std::string& fileBytes) {
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // InitializeFromMemory takes a non-const pointer, so the const is cast away. The stream reads
    // fileBytes in place rather than copying it, and fileBytes outlives the stream here.
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(fileBytes.data()));
    // Converting to 32bppBGRA gives 4 bytes per pixel whatever the file's depth; read as
    // little-endian uint32 values, they are 0xAARRGGBB.
    const bool opened =
        SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(fileBytes.size()))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom));
    if (!opened) throw std::runtime_error("the system's image decoder cannot read the file");
    Pixels pixels{static_cast<int>(width), static_cast<int>(height), {}};
    // The element count is computed in size_t so that width * height cannot wrap in UINT
    // arithmetic.
    pixels.pixels.resize(size_t(width) * height);
    // A null rectangle copies the whole frame, width * 4 bytes per row with no padding, straight
    // into the Pixels buffer.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height, reinterpret_cast<BYTE*>(pixels.pixels.data()))))
        throw std::runtime_error("the system's image decoder failed");
    return pixels;
}

}  // namespace pixgrab::testing
