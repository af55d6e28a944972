// A library someone left where it does not belong, under whatever name a test gives its copy: the
// moment a process loads it, it leaves "<its own path>.loaded" beside itself, so a test sees from
// outside that it was taken. As DIjpg.dll it also encodes nothing and says it succeeded.

#include <windows.h>

#include <cstdint>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 16];
    const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    ::lstrcpyW(path + length, L".loaded");
    const HANDLE marker = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) ::CloseHandle(marker);
    return TRUE;
}

extern "C" int32_t __stdcall DIWriteJpg(const wchar_t*, const wchar_t* destination, int32_t, int32_t) {
    const HANDLE file =
        ::CreateFileW(destination, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    static const char garbage[] = "\xFF\xD8 planted, not an encoder";
    DWORD written = 0;
    ::WriteFile(file, garbage, sizeof(garbage), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
