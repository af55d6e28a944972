#pragma once
// Screenshot-like pictures for the image benches, drawn with GDI as a desktop would be: windows
// with flat faces, title bars and soft shadows, text in ClearType, lists and icons, and photographs
// (a wallpaper, a picture in a viewer) with their grain. Scaled with the height, as Windows scales
// its interface on a 4K screen. The same size and scene always gives the same pixels.

#include "imaging/picture.h"

namespace pixgrab::bench {

enum class Scene {
    kDesktop,   // photo wallpaper, an editor full of text, a file list, a photo viewer, a taskbar
    kDocument,  // a web page or document filling the screen: text, headings, two small pictures
    kPhoto,     // a photo viewer filling the screen
};

const char* SceneName(Scene scene);
Picture MakeScreenshot(Scene scene, int width, int height);

}  // namespace pixgrab::bench
