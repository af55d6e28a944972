/*
 * Decodes an image file's first frame into 32-bit pixels with the Windows Imaging Component,
 * independent of the program's readers. COM is entered for the call, and the setup steps are
 * chained so the first failure throws. The format converter then copies the frame into the Pixels
 * buffer.
 */
#include "support/wic_decoder.h"

#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <stdexcept>

namespace pixgrab::testing {

using Microsoft::WRL::ComPtr;

Pixels DecodeWithWic(const std::string& fileBytes) {
    // Balanced whether or not the caller has COM on this thread already.
    struct ComScope {
        // S_FALSE (COM already on the thread) counts as success and is balanced too; a failed call
        // is left unbalanced.
        HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~ComScope() {
            if (SUCCEEDED(hr)) ::CoUninitialize();
        }
    } com;
    // The ComPtrs are declared after com, so they release their interfaces before its destructor
    // calls CoUninitialize.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The const is cast away only because InitializeFromMemory takes a non-const pointer; the
    // stream reads fileBytes in place.
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(fileBytes.data()));
    // Each step runs only if the one before succeeded. Converting to 32bppBGRA gives 4 bytes per
    // pixel, whatever the file's depth.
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
    // Computed in size_t so that width * height cannot overflow UINT.
    pixels.pixels.resize(size_t(width) * height);
    // A null rectangle copies the whole frame, with rows of width * 4 bytes and no padding.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * 4 * height, reinterpret_cast<BYTE*>(pixels.pixels.data()))))
        throw std::runtime_error("the system's image decoder failed");
    return pixels;
}

}  // namespace pixgrab::testing
