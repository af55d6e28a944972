// The language file's lookup rules (i18n/profile_text.h) on any file and any question: the input
// is the section, a NUL, the key, a NUL, then the file (targets/language_query.h). A value found
// is never empty, never longer than the buffer less its terminator, holds no NUL or line end, and
// agrees with what larger and smaller buffers get.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/profile_text.h"
#include "targets/check.h"
#include "targets/language_query.h"

namespace {

constexpr size_t kBuffer = 255;  // the program's buffer (i18n/language_file.h)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    const std::optional<fuzz::LanguageQuery> query =
        fuzz::SplitLanguageQuery(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!query) return 0;
    const std::optional<std::string> value = FindProfileValue(query->file, query->section, query->key, kBuffer);
    DetectProfileEncoding(query->file);
    if (!value) return 0;
    FUZZ_CHECK(!value->empty() && value->size() <= kBuffer - 1);
    FUZZ_CHECK(value->find('\0') == std::string::npos && value->find('\n') == std::string::npos);
    // A larger buffer only ever lengthens the value, and changes nothing when the value is well
    // short of the cut; a buffer too small for it gives its start or nothing.
    const std::optional<std::string> roomy = FindProfileValue(query->file, query->section, query->key, 4096);
    FUZZ_CHECK(roomy && roomy->starts_with(*value));
    if (roomy->size() <= kBuffer - 3) FUZZ_CHECK(*roomy == *value);
    if (value->size() >= 2) {
        const std::optional<std::string> cut = FindProfileValue(query->file, query->section, query->key, value->size());
        FUZZ_CHECK(!cut || (cut->size() < value->size() && value->starts_with(*cut)));
    }
    return 0;
}
