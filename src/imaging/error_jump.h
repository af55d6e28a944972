#pragma once
// The jump a C library's error handler takes back to the function that called the library (libpng
// and libjpeg report fatal errors so). On Windows, GCC's built-in jump: the C runtime's longjmp on
// 64-bit MinGW unwinds through SEH, which is not dependable across the libraries' frames.
// Elsewhere (the readers built natively for fuzzing, where the sanitizers follow only the standard
// jump), the standard one. Either way nothing with a destructor may live between the two ends.

#if defined(_WIN32)
namespace pixgrab {
using ErrorJump = void*[5];
}  // namespace pixgrab
#define PIXGRAB_ARM_ERROR_JUMP(jump) __builtin_setjmp(jump)
#define PIXGRAB_TAKE_ERROR_JUMP(jump) __builtin_longjmp(jump, 1)
#else
#include <csetjmp>
namespace pixgrab {
using ErrorJump = std::jmp_buf;
}  // namespace pixgrab
#define PIXGRAB_ARM_ERROR_JUMP(jump) setjmp(jump)
#define PIXGRAB_TAKE_ERROR_JUMP(jump) std::longjmp(jump, 1)
#endif
