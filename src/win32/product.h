#pragma once
// Who the program is: its name, maker, version and home page. They are set once, in CMakeLists.txt
// (the project version and the PIXGRAB_* values beside it), and reach the code through this header,
// the resources and the manifest through the same generated macros, and `make dist` through CMake.

#include "product_identity.h"

#define PIXGRAB_WIDEN_(text) L##text
#define PIXGRAB_WIDEN(text) PIXGRAB_WIDEN_(text)

namespace pixgrab::product {

inline constexpr wchar_t kName[] = PIXGRAB_WIDEN(PIXGRAB_PRODUCT_NAME);
inline constexpr wchar_t kMaker[] = PIXGRAB_WIDEN(PIXGRAB_MAKER);
// Scheme and host only: the version-history page appends its path to it.
inline constexpr wchar_t kMakerHomePage[] = PIXGRAB_WIDEN(PIXGRAB_MAKER_HOME_PAGE);
// "Vexa Pixgrab 1.0": the name with the major and minor version.
inline constexpr wchar_t kNameAndVersion[] = PIXGRAB_WIDEN(PIXGRAB_PRODUCT_NAME) L" " PIXGRAB_WIDEN(PIXGRAB_VERSION_SHORT);
// Window and message titles put this before their language text...
inline constexpr wchar_t kTitlePrefix[] = PIXGRAB_WIDEN(PIXGRAB_PRODUCT_NAME) L" - ";
// ...and the About box puts this after it.
inline constexpr wchar_t kAboutTitleSuffix[] = L" " PIXGRAB_WIDEN(PIXGRAB_PRODUCT_NAME);

}  // namespace pixgrab::product
