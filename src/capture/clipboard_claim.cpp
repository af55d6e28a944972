#include "capture/clipboard_claim.h"

#include <cstdint>

#include "win32/product.h"

namespace pixgrab {
namespace {

// "Local\": one block per user session, like the clipboard itself.
constexpr wchar_t kClaimName[] = L"Local\\" PIXGRAB_WIDEN(PIXGRAB_EXECUTABLE) L".ClipboardClaim";

}  // namespace

ClipboardClaim::ClipboardClaim()
    : mapping_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG64), kClaimName)) {
    if (mapping_) view_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG64)));
}

DWORD ClipboardClaim::LastClaimed() const noexcept {
    if (!view_) return 0;
    return static_cast<DWORD>(static_cast<uint64_t>(*static_cast<volatile LONG64*>(view_.get())) >> 32);
}

bool ClipboardClaim::Claim(DWORD sequence) noexcept {
    if (!view_) return true;
    // The block holds the sequence number and the process that claimed it, swapped as one.
    auto* claimed = static_cast<volatile LONG64*>(view_.get());
    const LONG64 mine = static_cast<LONG64>(uint64_t{sequence} << 32 | ::GetCurrentProcessId());
    for (;;) {
        const LONG64 current = *claimed;
        if (static_cast<DWORD>(static_cast<uint64_t>(current) >> 32) == sequence) return current == mine;
        if (::InterlockedCompareExchange64(claimed, mine, current) == current) return true;
    }
}

}  // namespace pixgrab
