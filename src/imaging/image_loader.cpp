#include "imaging/image_loader.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {

namespace {

using Microsoft::WRL::ComPtr;

// The imaging factory of the calling thread: COM objects belong to the apartment of the thread
// that made them, so there is one per thread, made on first use, so that a run that never loads a
// picture never starts COM. It is deliberately kept until the process ends and never released:
// the last chance to release it would be the exit path, and the program ends with ExitProcess,
// which runs thread-exit code under the loader lock, where releasing COM objects and
// uninitialising COM can hang or crash. The end of the process frees it.
class ImagingFactory {
public:
    static IWICImagingFactory* ForThisThread() {
        thread_local IWICImagingFactory* factory = nullptr;
        if (!factory) factory = Create();  // a failure is tried again at the next load
        return factory;
    }

private:
    static IWICImagingFactory* Create() {
        const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // S_FALSE: COM was already started on this thread. RPC_E_CHANGED_MODE: the thread is
        // multithreaded; the factory works there too.
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) ThrowHresult(L"Images cannot be read", init);
        ComPtr<IWICImagingFactory> factory;
        const HRESULT made =
            ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
        if (FAILED(made)) {
            if (SUCCEEDED(init)) ::CoUninitialize();
            ThrowHresult(L"Images cannot be read", made);
        }
        return factory.Detach();
    }
};

[[noreturn]] void ThrowNotAnImage(HRESULT hr) {
    throw Error(L"The file is not an image or is damaged", static_cast<DWORD>(hr));
}

bool IsMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
           code == ERROR_BAD_NETPATH;
}

// Opened by us rather than by the decoder, so "gone", "locked" and "empty" are told apart from
// "damaged". Others may keep writing or deleting the file while we read it.
UniqueFile OpenForReading(const std::wstring& path) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        const DWORD code = ::GetLastError();
        if (IsMissing(code)) throw Error(L"The file was not found", code);
        ThrowWin32Error(L"The file cannot be opened", code);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) ThrowLastError(L"The file cannot be opened");
    if (size.QuadPart == 0) throw Error(L"The file is empty");
    return file;
}

void CheckSize(UINT width, UINT height) {
    if (width == 0 || height == 0) ThrowNotAnImage(WINCODEC_ERR_BADIMAGE);
    const bool tooLarge = width > static_cast<UINT>(Picture::kMaxSide) ||
                          height > static_cast<UINT>(Picture::kMaxSide) ||
                          int64_t{width} * int64_t{height} > Picture::kMaxPixels;
    if (tooLarge) {
        throw Error(L"The image is too large to show (" + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                    L" pixels)");
    }
}

// The fourth byte is undefined in 32bppBGR; the picture's pixels keep it zero.
void ClearFourthByte(Picture& picture) {
    uint32_t* pixel = picture.pixels();
    for (size_t i = 0, n = size_t(picture.width()) * size_t(picture.height()); i < n; ++i) pixel[i] &= 0x00FFFFFFu;
}

// `count` 24-bit B, G, R pixels packed at the start of `pixels`, widened in place to 32 bits. From
// the last pixel back, each pixel is read before its bytes are overwritten.
void WidenPackedBgr(uint32_t* pixels, size_t count) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t i = count; i-- > 0;) {
        const uint8_t* p = in + i * 3;
        pixels[i] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
}

// The 24-bit form, decoded a band of rows at a time into the band's own place in the picture and
// widened there while it is still in the cache.
HRESULT CopyBgr24Into(IWICBitmapSource* source, Picture& picture) {
    constexpr int kBandRows = 32;
    const int width = picture.width(), height = picture.height();
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        const WICRect band{0, top, width, rows};
        const UINT stride = static_cast<UINT>(width) * 3;
        const HRESULT hr = source->CopyPixels(&band, stride, stride * static_cast<UINT>(rows),
                                              reinterpret_cast<BYTE*>(picture.row(top)));
        if (FAILED(hr)) return hr;
        WidenPackedBgr(picture.row(top), size_t(width) * size_t(rows));
    }
    return S_OK;
}

// Decodes the frame straight into the picture's DIB section: 32bppBGR is the picture's layout
// (B, G, R, x), and the 24-bit form that JPEG and most BMP files decode to is widened in place,
// which takes half the time of the general converter on a 4K screenshot (measured under Wine:
// about 20 ms instead of 40 on top of the decoding). Anything else (grey, palettes, 16-bit,
// alpha) goes through the converter. Size limits keep every byte count within UINT.
void CopyPixelsInto(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Picture& picture) {
    const UINT width = static_cast<UINT>(picture.width()), height = static_cast<UINT>(picture.height());
    BYTE* memory = reinterpret_cast<BYTE*>(picture.pixels());
    WICPixelFormatGUID format{};
    HRESULT hr = frame->GetPixelFormat(&format);
    if (FAILED(hr)) ThrowNotAnImage(hr);

    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        if (FAILED(hr = CopyBgr24Into(frame, picture))) ThrowNotAnImage(hr);
        return;
    }
    IWICBitmapSource* source = frame;
    ComPtr<IWICFormatConverter> converter;
    if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGR)) {
        if (FAILED(hr = factory->CreateFormatConverter(&converter))) ThrowHresult(L"Images cannot be read", hr);
        hr = converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
        if (FAILED(hr)) ThrowNotAnImage(hr);
        source = converter.Get();
    }
    if (FAILED(hr = source->CopyPixels(nullptr, width * 4, width * 4 * height, memory))) ThrowNotAnImage(hr);
    ClearFourthByte(picture);
}

}  // namespace

namespace {

// The first frame of a decoder, its size checked before any pixel memory is taken: a damaged or
// hostile header claiming 100000 x 100000 pixels is refused here.
Picture DecodeFirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
    HRESULT hr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, &frame))) ThrowNotAnImage(hr);
    UINT width = 0, height = 0;
    if (FAILED(hr = frame->GetSize(&width, &height))) ThrowNotAnImage(hr);
    CheckSize(width, height);

    Picture picture = Picture::Create(static_cast<int>(width), static_cast<int>(height));
    CopyPixelsInto(factory, frame.Get(), picture);
    return picture;
}

}  // namespace

Picture LoadPictureFile(const std::wstring& path) {
    IWICImagingFactory* factory = ImagingFactory::ForThisThread();
    UniqueFile file = OpenForReading(path);

    ComPtr<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file.get()), nullptr,
                                                      WICDecodeMetadataCacheOnDemand, &decoder);
    if (FAILED(hr)) ThrowNotAnImage(hr);
    return DecodeFirstFrame(factory, decoder.Get());
}

Picture LoadPictureBytes(const void* bytes, size_t size) {
    if (size == 0) throw Error(L"The image is empty");
    if (size > 0xFFFFFFFFu) throw Error(L"The image is too large to read");
    IWICImagingFactory* factory = ImagingFactory::ForThisThread();
    ComPtr<IWICStream> stream;
    HRESULT hr = factory->CreateStream(&stream);
    if (FAILED(hr)) ThrowHresult(L"The image cannot be read", hr);
    hr = stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(size));
    if (FAILED(hr)) ThrowHresult(L"The image cannot be read", hr);
    ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (FAILED(hr)) ThrowNotAnImage(hr);
    return DecodeFirstFrame(factory, decoder.Get());
}

}  // namespace pixgrab
