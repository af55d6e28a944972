#include "forms/image_loader.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <memory>

#include "forms/errors.h"
#include "forms/handles.h"

namespace pixgrab {

namespace {

using Microsoft::WRL::ComPtr;

// COM for this thread and the imaging factory made in it. COM objects belong to the apartment of
// the thread that made them, so the cache is one per thread (thread_local below), made on first
// use and released when the thread ends: factory first, then the COM initialisation we took.
class ImagingFactory {
public:
    ImagingFactory() {
        const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // S_FALSE: already initialised here, still one more to balance. RPC_E_CHANGED_MODE: the thread
        // is multithreaded; the factory works there too and that initialisation is not ours.
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) ThrowHresult(L"Images cannot be read", init);
        ownsCom_ = SUCCEEDED(init);
        const HRESULT made = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_PPV_ARGS(&factory_));
        if (FAILED(made)) {
            if (ownsCom_) ::CoUninitialize();
            ThrowHresult(L"Images cannot be read", made);
        }
    }
    ImagingFactory(const ImagingFactory&) = delete;
    ImagingFactory& operator=(const ImagingFactory&) = delete;
    ~ImagingFactory() {
        factory_.Reset();
        if (ownsCom_) ::CoUninitialize();
    }

    IWICImagingFactory* get() const noexcept { return factory_.Get(); }

    static IWICImagingFactory* ForThisThread() {
        // Built lazily so a program that never loads a picture never starts COM; a failed start
        // is tried again on the next load.
        thread_local std::unique_ptr<ImagingFactory> cached;
        if (!cached) cached = std::make_unique<ImagingFactory>();
        return cached->get();
    }

private:
    bool ownsCom_ = false;
    ComPtr<IWICImagingFactory> factory_;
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
    const bool tooLarge = width > static_cast<UINT>(Picture::kMaxSide) || height > static_cast<UINT>(Picture::kMaxSide) ||
                          int64_t{width} * int64_t{height} > Picture::kMaxPixels;
    if (tooLarge) {
        throw Error(L"The image is too large to show (" + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                    L" pixels)");
    }
}

}  // namespace

Picture LoadPictureFile(const std::wstring& path) {
    IWICImagingFactory* factory = ImagingFactory::ForThisThread();
    UniqueFile file = OpenForReading(path);

    ComPtr<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file.get()), nullptr,
                                                      WICDecodeMetadataCacheOnDemand, &decoder);
    if (FAILED(hr)) ThrowNotAnImage(hr);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, &frame))) ThrowNotAnImage(hr);

    // The header's size is checked before any pixel memory is taken: a damaged or hostile header
    // claiming 100000 x 100000 pixels is refused here.
    UINT width = 0, height = 0;
    if (FAILED(hr = frame->GetSize(&width, &height))) ThrowNotAnImage(hr);
    CheckSize(width, height);

    ComPtr<IWICFormatConverter> converter;
    if (FAILED(hr = factory->CreateFormatConverter(&converter))) ThrowHresult(L"Images cannot be read", hr);
    hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) ThrowNotAnImage(hr);

    Picture picture = Picture::Create(static_cast<int>(width), static_cast<int>(height));
    // 32bppBGR in memory is B, G, R, x: the picture's 0x00RRGGBB rows exactly, so the decoder
    // writes straight into the DIB section. Size limits keep stride * height within UINT.
    const UINT stride = width * 4;
    const UINT bytes = stride * height;
    hr = converter->CopyPixels(nullptr, stride, bytes, reinterpret_cast<BYTE*>(picture.pixels()));
    if (FAILED(hr)) ThrowNotAnImage(hr);
    // The fourth byte is undefined in 32bppBGR; the picture's pixels keep it zero.
    uint32_t* pixel = picture.pixels();
    for (size_t i = 0, n = size_t{width} * height; i < n; ++i) pixel[i] &= 0x00FFFFFFu;
    return picture;
}

}  // namespace pixgrab
