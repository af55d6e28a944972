#pragma once
// The maker's home page: the web-site link opens it, the About box shows it, and the language file
// error ends with it. Scheme and host only; the version-history page appends its path to it.

namespace pixgrab {

inline constexpr wchar_t kMakerHomePage[] = L"https://www.didadiverez.example";

}  // namespace pixgrab
