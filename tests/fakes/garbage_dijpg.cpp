// A stand-in for DIjpg.dll that reports success but writes garbage: a capture must not be given up
// on the encoder's word alone.

#include <windows.h>

#include <cstdint>

extern "C" int32_t __stdcall DIWriteJpg(const wchar_t*, const wchar_t* destination, int32_t,
                                                               int32_t) {
    HANDLE file = ::CreateFileW(destination, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    static const char garbage[] = "\xFF\xD8 this is not a JPEG at all, whatever the encoder says";
    DWORD written = 0;
    ::WriteFile(file, garbage, sizeof(garbage), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
