#pragma once
// Pictures made for the tests, each from a pixel function a test can compare a file against.

#include <cstdint>

#include "imaging/picture.h"

namespace pixgrab::testing {

// Every pixel different and every byte in use, the unused top byte too (clipboard images carry
// junk there): for exact round trips.
uint32_t NoisePixel(int x, int y);
Picture NoisePicture(int width, int height);

// What a screen looks like to an encoder: smooth gradients, flat blocks with sharp edges, thin
// dark lines like text.
uint32_t ScreenPixel(int x, int y, int width, int height);
Picture ScreenPicture(int width, int height);

// A gradient with sharp blocks that differs with the seed, so a test that puts several pictures on
// the clipboard can tell which one a file holds.
Picture SeededPicture(int width, int height, uint32_t seed);

}  // namespace pixgrab::testing
