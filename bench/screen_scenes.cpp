/*
 * Draws synthetic screenshots into a Picture. MakeScreenshot creates the picture, wraps it in a
 * Canvas that selects its bitmap into a memory DC, and calls one scene function. That function
 * draws windows, text and the taskbar through GDI, and writes photograph-like noise and window
 * shadows directly into the pixel rows. Because both paths touch the same pixels, queued GDI work
 * is flushed before the shadow pass in Window and again when the Canvas is destroyed. Sizes are
 * given for a 1080-line screen and scaled by height/1080 through Canvas::S. All randomness comes
 * from fixed seeds, so a given scene and size repeat their pixels.
 */
#include "screen_scenes.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab::bench {
namespace {

// Xorshift generator whose sequence is fixed by its seed. A state of zero maps to zero and stays
// there.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Maps to [0, n) by modulo, so n must be positive; zero would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Hashes an integer lattice point and seed into a value in [0, 1]. It keeps the low 16 bits, 0 to
// 65535, and divides by 65535, so the same inputs always give the same value.
float Lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Interpolates the four lattice values around (x, y). The smoothstep weight 3f² − 2f³ has zero
// slope at cell edges, so no creases appear along grid lines. For example, fx = 0.5 gives sx =
// 0.25 × 2 = 0.5. The result stays within [0, 1].
float ValueNoise(float x, float y, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = Lattice(x0, y0, seed) + (Lattice(x0 + 1, y0, seed) - Lattice(x0, y0, seed)) * sx;
    const float bottom = Lattice(x0, y0 + 1, seed) + (Lattice(x0 + 1, y0 + 1, seed) - Lattice(x0, y0 + 1, seed)) * sx;
    return top + (bottom - top) * sy;
}

// Detail at every scale, as in a landscape: five octaves of smooth noise.
float Fractal(float x, float y, uint32_t seed) {
    // The amplitudes 0.5 + 0.25 + … + 0.03125 sum to 0.96875, so dividing by 0.97 brings the sum
    // back to roughly [0, 1]. Each octave uses its own seed (seed + octave) and a frequency 2.03
    // times the one before.
    float sum = 0, amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<uint32_t>(octave));
        x *= 2.03f, y *= 2.03f, amplitude *= 0.5f;
    }
    return sum / 0.97f;
}

// The colour formulas overshoot (clouds add up to 300 to red), so values saturate at 0 and 255
// before the conversion.
uint8_t Clamp(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// A landscape photograph: sky with clouds above a wavy horizon, fields with texture down to a
// few pixels below, and sensor grain over everything.
void PaintPhoto(Picture& picture, RECT r, uint32_t seed, float scale) {
    // Advanced once per painted pixel in row-major order, so the grain depends only on the seed
    // and the clipped rectangle.
    Random grain{seed * 7919u + 1};
    // Feature and texture sizes in pixels. At 2160 lines the scale is 2, giving feature 520 and
    // texture 18. u, v and height are measured in feature units.
    const float feature = 260.0f * scale, texture = 9.0f * scale;
    const float height = static_cast<float>(r.bottom - r.top) / feature;
    // Both loops are clipped to the picture, while u and v still count from r's corner, so a
    // rectangle running off the edge keeps its pattern in place.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, picture.height()); ++y) {
        uint32_t* row = picture.row(y);
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, picture.width()); ++x) {
            const float u = static_cast<float>(x - r.left) / feature, v = static_cast<float>(y - r.top) / feature;
            // The horizon lies at 0.42 to 0.54 of the height and wobbles along x, sampling the
            // noise on the fixed line y = 0.5.
            const float horizon = height * (0.42f + 0.12f * ValueNoise(u * 0.7f, 0.5f, seed + 40));
            // t runs from 0 at the top to 1 at the horizon, warming the sky towards it. cloud is
            // only the part of the fractal above 0.45, so weak noise leaves clear sky.
            const float t = v / horizon, cloud = std::max(0.0f, Fractal(u * 0.8f, v * 2.2f, seed + 9) - 0.45f);
            const float skyRed = 90 + 110 * t + 300 * cloud, skyGreen = 140 + 80 * t + 280 * cloud,
                        skyBlue = 220 + 25 * t + 200 * cloud;
            // 0 at the horizon and 1 at the bottom of the rectangle. It darkens the green and
            // coarsens the fine texture towards the camera.
            const float depth = std::clamp((v - horizon) / (height - horizon + 0.01f), 0.0f, 1.0f);
            const float detail = Fractal(u, v, seed);
            // Grass and soil: a fine texture, coarser nearer the camera.
            const float fine = Fractal(static_cast<float>(x - r.left) / (texture * (0.4f + depth)),
                                       static_cast<float>(y - r.top) / (texture * 0.5f * (0.4f + depth)), seed + 77);
            // fine enters as fine − 0.5, so the texture darkens as much as it lightens around the
            // broad colour set by detail.
            const float groundRed = 50 + 90 * detail + 40 * depth + 70 * (fine - 0.5f),
                        groundGreen = 80 + 80 * detail - 20 * depth + 80 * (fine - 0.5f),
                        groundBlue = 35 + 40 * detail + 40 * (fine - 0.5f);
            // Two pixels of blend at the horizon, as a lens draws it.
            const float ground = std::clamp((v - horizon) * feature / 2.0f + 0.5f, 0.0f, 1.0f);
            // A single value from −4 to 4, added to all three channels, so the grain is grey.
            const float noise = static_cast<float>(grain.Below(9) - 4);
            // Moves from the sky colour to the land colour by the ground weight, then adds grain
            // and saturates.
            const auto mix = [&](float sky, float land) { return Clamp(sky + (land - sky) * ground + noise); };
            // Packs the channels as 0x00RRGGBB, the layout of a 32-bit DIB pixel read as a
            // little-endian word.
            row[x] = uint32_t{mix(skyRed, groundRed)} << 16 | uint32_t{mix(skyGreen, groundGreen)} << 8 |
                     mix(skyBlue, groundBlue);
        }
    }
}

// A window's soft shadow: a few pixels of darkening that fades outwards.
void PaintShadow(Picture& picture, RECT r, int depth) {
    // Walks r grown by depth on every side, clipped to the picture.
    for (int y = std::max<int>(r.top - depth, 0); y < std::min<int>(r.bottom + depth, picture.height()); ++y) {
        uint32_t* row = picture.row(y);
        for (int x = std::max<int>(r.left - depth, 0); x < std::min<int>(r.right + depth, picture.width()); ++x) {
            // dx and dy measure how far outside r the pixel lies on each axis. Taking their
            // maximum makes square rings, so the corners stay square.
            const int dx = std::max<int>({r.left - x, x - (r.right - 1), 0});
            const int dy = std::max<int>({r.top - y, y - (r.bottom - 1), 0});
            const int distance = std::max(dx, dy);
            // Pixels inside r are left alone; the window is painted over them.
            if (distance == 0) continue;
            // A brightness factor out of 256. With depth 10, distance 1 gives 256 − 90·9/10 = 175,
            // about 68%, and distance 10 gives 256, leaving the pixel unchanged. Distance never
            // exceeds depth inside these loops, so the unsigned subtraction stays positive. Depth
            // must be at least 1.
            const uint32_t keep = 256 - 90 * static_cast<uint32_t>(depth - distance) / static_cast<uint32_t>(depth);
            const uint32_t p = row[x];
            // Each channel is scaled and shifted back into place; the top byte comes out zero.
            row[x] = (((p >> 16) & 0xFF) * keep >> 8) << 16 | (((p >> 8) & 0xFF) * keep >> 8) << 8 |
                     ((p & 0xFF) * keep >> 8);
        }
    }
}

// Draws onto a Picture's bitmap in design units. It holds a memory DC with that bitmap selected
// for its whole life, so the Picture must outlive it.
class Canvas {
public:
    // The DC is checked before the bitmap is selected. TRANSPARENT makes TextOut draw only the
    // glyphs over whatever lies beneath.
    Canvas(Picture& picture, float scale) : picture_(picture), scale_(scale), dc_(::CreateCompatibleDC(nullptr)) {
        if (!dc_) ThrowLastError(L"No memory DC for the bench picture");
        selected_.emplace(dc_.get(), picture.bitmap());
        ::SetBkMode(dc_.get(), TRANSPARENT);
    }
    // Completes queued GDI drawing before the members release the DC, so the caller reads final
    // pixels.
    ~Canvas() { ::GdiFlush(); }

    // Rounds a size designed for 1080 lines. At 1440 lines the scale is 1.333, so S(31) = 41.33,
    // which rounds to 41.
    int S(int designed) const { return static_cast<int>(std::lround(static_cast<float>(designed) * scale_)); }
    HDC dc() const { return dc_.get(); }
    float scale() const { return scale_; }
    Picture& picture() { return picture_; }

    // Creates a new brush on every call and releases it at scope end. FillRect leaves out the
    // right and bottom edges, like the half-open loops above.
    void Fill(RECT r, COLORREF colour) {
        UniqueBrush brush(::CreateSolidBrush(colour));
        ::FillRect(dc_.get(), &r, brush.get());
    }

    // A negative height asks GDI for the character height without internal leading. FF_SWISS picks
    // the fallback family.
    UniqueFont Font(int designedHeight, int weight = FW_NORMAL, const wchar_t* face = L"Tahoma") const {
        return UniqueFont(::CreateFontW(-S(designedHeight), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                        DEFAULT_PITCH | FF_SWISS, face));
    }

    // The font stays selected in the DC after return.
    void Text(int x, int y, const std::wstring& text, HFONT font, COLORREF colour) {
        ::SelectObject(dc_.get(), font);
        ::SetTextColor(dc_.get(), colour);
        ::TextOutW(dc_.get(), x, y, text.c_str(), static_cast<int>(text.size()));
    }

    // Measures with the same font that Text selects, so laid-out words match the drawn ones.
    int TextWidth(const std::wstring& text, HFONT font) {
        ::SelectObject(dc_.get(), font);
        SIZE size{};
        ::GetTextExtentPoint32W(dc_.get(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    // A window: shadow, frame, title bar with its caption and buttons; returns the client area.
    RECT Window(RECT r, const std::wstring& caption, bool active) {
        ::GdiFlush();
        // The flush puts still-queued GDI fills into the pixels before PaintShadow reads and
        // darkens them.
        PaintShadow(picture_, r, S(10));
        Fill(r, RGB(255, 255, 255));
        // A 31-unit title bar. Active windows get a darker bar and a black caption; inactive ones
        // get a grey caption.
        const RECT title{r.left, r.top, r.right, r.top + S(31)};
        Fill(title, active ? RGB(243, 243, 243) : RGB(250, 250, 250));
        const UniqueFont font = Font(12);
        Text(r.left + S(38), r.top + S(8), caption, font.get(), active ? RGB(0, 0, 0) : RGB(120, 120, 120));
        Fill({r.left + S(12), r.top + S(8), r.left + S(28), r.top + S(24)}, RGB(0, 120, 215));  // the icon
        // Three caption buttons 46 units apart, centred 23, 69 and 115 units from the right edge,
        // each drawn as a 10 × 1 dash.
        for (int button = 0; button < 3; ++button) {
            const int right = r.right - S(46) * button - S(23);
            Fill({right - S(5), r.top + S(15), right + S(5), r.top + S(16)}, RGB(30, 30, 30));
        }
        // The client area sits inside the 1-pixel frame and below the title bar.
        return {r.left + 1, title.bottom, r.right - 1, r.bottom - 1};
    }

private:
    Picture& picture_;
    float scale_;
    UniqueMemoryDc dc_;
    // Declared after dc_, so it is destroyed first, while the DC still exists. It is optional so
    // that it is built only after the DC check.
    std::optional<SelectionScope> selected_;
};

std::wstring Word(Random& random) {
    static const wchar_t* syllables[] = {L"lo", L"rem", L"ip", L"sum", L"do", L"lor", L"sit", L"a", L"met", L"con",
                                         L"sec", L"te", L"tur", L"di", L"pis", L"cing", L"e", L"lit", L"sed", L"ei",
                                         L"us", L"mod", L"tem", L"por", L"in", L"ci", L"dunt", L"ut", L"la", L"bo"};
    std::wstring word;
    // Joins one to three syllables. Below(30) matches the 30 entries, so the two must change
    // together.
    for (int i = 0, n = 1 + random.Below(3); i < n; ++i) word += syllables[random.Below(30)];
    return word;
}

// Lines of words filling `width`, `lines` of them `lineHeight` apart.
void Paragraph(Canvas& canvas, Random& random, int x, int y, int width, int lines, int lineHeight, HFONT font,
               COLORREF colour) {
    for (int line = 0; line < lines; ++line) {
        std::wstring text;
        while (true) {
            const std::wstring next = text.empty() ? Word(random) : text + L" " + Word(random);
            // The word that overflows is dropped, but its random draws are already spent. If a
            // single word is wider than width, the line stays empty.
            if (canvas.TextWidth(next, font) > width) break;
            text = next;
        }
        // The last line keeps two thirds of its characters, which may cut a word.
        if (line == lines - 1) text = text.substr(0, text.size() * 2 / 3);
        canvas.Text(x, y + line * lineHeight, text, font, colour);
    }
}

void Editor(Canvas& canvas, Random& random, RECT client) {
    // Menu items are spaced by their measured width plus 16 units.
    canvas.Fill({client.left, client.top, client.right, client.top + canvas.S(28)}, RGB(249, 249, 249));
    const UniqueFont menu = canvas.Font(12);
    int x = client.left + canvas.S(10);
    for (const wchar_t* item : {L"File", L"Edit", L"Selection", L"View", L"Go", L"Run", L"Terminal", L"Help"}) {
        canvas.Text(x, client.top + canvas.S(6), item, menu.get(), RGB(40, 40, 40));
        x += canvas.TextWidth(item, menu.get()) + canvas.S(16);
    }
    const int gutter = canvas.S(48);
    canvas.Fill({client.left, client.top + canvas.S(28), client.left + gutter, client.bottom}, RGB(245, 245, 245));
    const UniqueFont code = canvas.Font(13, FW_NORMAL, L"Courier New");
    const COLORREF colours[] = {RGB(0, 0, 255), RGB(0, 128, 0), RGB(163, 21, 21), RGB(30, 30, 30), RGB(38, 127, 153)};
    const int lineHeight = canvas.S(19);
    int line = 1;
    // Code lines sit 19 units apart, starting 36 below the client top, as long as a whole line
    // fits. Line numbers go in the gutter.
    for (int y = client.top + canvas.S(36); y + lineHeight < client.bottom; y += lineHeight, ++line) {
        canvas.Text(client.left + canvas.S(8), y, std::to_wstring(line), code.get(), RGB(150, 150, 150));
        // The indent is zero to four steps of 16 units.
        int cx = client.left + gutter + canvas.S(12) + canvas.S(16) * random.Below(5);
        // Up to seven tokens per line; one in four ends with "(", and each gets one of five
        // colours. The line stops once the pen passes 120 units from the right edge.
        for (int token = 0, n = random.Below(8); token < n; ++token) {
            const std::wstring word = Word(random) + (random.Below(4) == 0 ? L"(" : L"");
            canvas.Text(cx, y, word, code.get(), colours[random.Below(5)]);
            cx += canvas.TextWidth(word + L" ", code.get());
            if (cx > client.right - canvas.S(120)) break;
        }
    }
}

void FileList(Canvas& canvas, Random& random, RECT client) {
    const UniqueFont font = canvas.Font(12);
    const int rowHeight = canvas.S(24);
    int index = 0;
    for (int y = client.top + canvas.S(4); y + rowHeight < client.bottom; y += rowHeight, ++index) {
        // The fourth row (index 3) gets a selection highlight.
        if (index == 3) canvas.Fill({client.left, y, client.right, y + rowHeight}, RGB(204, 232, 255));
        // Rows 0, 3, 6 and so on get blue icons; the others get yellow ones.
        const COLORREF icon = index % 3 ? RGB(255, 202, 40) : RGB(66, 133, 244);
        canvas.Fill({client.left + canvas.S(10), y + canvas.S(4), client.left + canvas.S(26), y + canvas.S(20)}, icon);
        canvas.Text(client.left + canvas.S(34), y + canvas.S(5), Word(random) + L"_" + Word(random) + L".png",
                    font.get(), RGB(20, 20, 20));
        // The trailing number is 10 plus the row index.
        canvas.Text(client.right - canvas.S(190), y + canvas.S(5), L"13/12/2026 02:" + std::to_wstring(10 + index),
                    font.get(), RGB(110, 110, 110));
    }
}

void Taskbar(Canvas& canvas, int width, int height) {
    // A 40-unit bar along the bottom of the picture, with nine squares 48 units apart whose colour
    // steps with i.
    const RECT bar{0, height - canvas.S(40), width, height};
    canvas.Fill(bar, RGB(32, 32, 38));
    for (int i = 0; i < 9; ++i) {
        const int x = canvas.S(60) + i * canvas.S(48);
        canvas.Fill({x, bar.top + canvas.S(8), x + canvas.S(24), bar.top + canvas.S(32)},
                    RGB(60 + 20 * i, 140 - 10 * i, 200 - 15 * i));
    }
    const UniqueFont font = canvas.Font(12);
    canvas.Text(width - canvas.S(90), bar.top + canvas.S(6), L"02:25", font.get(), RGB(255, 255, 255));
    canvas.Text(width - canvas.S(100), bar.top + canvas.S(21), L"13/12/2026", font.get(), RGB(255, 255, 255));
}

void Desktop(Canvas& canvas, Random& random, int width, int height) {
    // The wallpaper photo covers the whole picture. Windows are then drawn back to front, so each
    // later window and its shadow cover the ones before.
    PaintPhoto(canvas.picture(), {0, 0, width, height}, 11, canvas.scale());
    const auto S = [&](int v) { return canvas.S(v); };
    Editor(canvas, random, canvas.Window({S(40), S(30), S(1180), S(990)}, L"main_view.cpp - Editor", false));
    FileList(canvas, random, canvas.Window({S(1260), S(560), S(1880), S(1020)}, L"Captures", false));
    const RECT viewer = canvas.Window({S(880), S(110), S(1840), S(700)}, L"Photos - holiday.jpg", true);
    // The viewer's client area is darkened, then its photo is inset by 40 and 20 units.
    canvas.Fill(viewer, RGB(32, 32, 32));
    PaintPhoto(canvas.picture(), {viewer.left + S(40), viewer.top + S(20), viewer.right - S(40), viewer.bottom - S(20)},
               23, canvas.scale());
    Taskbar(canvas, width, height);
}

void Document(Canvas& canvas, Random& random, int width, int height) {
    const auto S = [&](int v) { return canvas.S(v); };
    // The browser fills everything above the taskbar, which starts S(40) from the bottom.
    const RECT client = canvas.Window({0, 0, width, height - S(40)}, L"A long article - Browser", true);
    canvas.Fill({client.left, client.top, client.right, client.top + S(40)}, RGB(240, 240, 244));
    canvas.Fill({client.left + S(120), client.top + S(8), client.right - S(200), client.top + S(32)},
                RGB(255, 255, 255));
    const UniqueFont address = canvas.Font(12);
    canvas.Text(client.left + S(130), client.top + S(13), L"https://www.didadiverez.example/articles/captures",
                address.get(), RGB(60, 60, 60));
    const UniqueFont heading = canvas.Font(26, FW_BOLD, L"Tahoma");
    const UniqueFont body = canvas.Font(15, FW_NORMAL, L"Tahoma");
    const int column = S(360), columnWidth = S(900);
    int y = client.top + S(70);
    canvas.Text(column, y, L"Capturas de pantalla, " + Word(random) + L" " + Word(random), heading.get(),
                RGB(20, 20, 20));
    y += S(56);
    // Blocks stack in one column until y comes within 40 units of the client bottom. Blocks 1 and
    // 4 are 420 × 260 photos with seeds 32 and 35; the others are paragraphs of four to eight
    // lines, 24 units apart, with an 18-unit gap after each.
    for (int block = 0; y < client.bottom - S(40); ++block) {
        if (block == 1 || block == 4) {
            PaintPhoto(canvas.picture(), {column, y, column + S(420), y + S(260)}, 31 + static_cast<uint32_t>(block),
                       canvas.scale());
            y += S(280);
            continue;
        }
        const int lines = 4 + random.Below(5);
        Paragraph(canvas, random, column, y, columnWidth, lines, S(24), body.get(), RGB(33, 33, 33));
        y += lines * S(24) + S(18);
    }
    canvas.Fill({client.right - S(300), client.top + S(70), client.right - S(60), client.top + S(600)},
                RGB(246, 248, 250));
    // A sidebar of 20 lines, 220 units wide, in the smaller font and in link blue.
    Paragraph(canvas, random, client.right - S(290), client.top + S(80), S(220), 20, S(24), address.get(),
              RGB(9, 105, 218));
    Taskbar(canvas, width, height);
}

void PhotoViewer(Canvas& canvas, int width, int height) {
    const auto S = [&](int v) { return canvas.S(v); };
    // Uses no Random; only the fixed photo seed 47 varies the picture.
    const RECT client = canvas.Window({0, 0, width, height - S(40)}, L"Photos - mountains.jpg", true);
    canvas.Fill(client, RGB(28, 28, 28));
    PaintPhoto(canvas.picture(), {client.left + S(60), client.top + S(30), client.right - S(60), client.bottom - S(70)},
               47, canvas.scale());
    Taskbar(canvas, width, height);
}

}  // namespace

const char* SceneName(Scene scene) {
    switch (scene) {
        case Scene::kDesktop: return "desktop";
        case Scene::kDocument: return "document";
        case Scene::kPhoto: return "photo";
    }
    // Reached for a value outside the three enumerators, such as one cast from an integer.
    return "?";
}

Picture MakeScreenshot(Scene scene, int width, int height) {
    Picture picture = Picture::Create(width, height);
    // A seed per scene makes each scene's text and layout differ while repeating from run to run.
    Random random{0x5EED1234u + static_cast<uint32_t>(scene)};
    {
        // Height 2160 gives scale 2.0. The inner scope ends the Canvas, flushing GDI, before the
        // pixel loop below.
        Canvas canvas(picture, static_cast<float>(height) / 1080.0f);
        // The base colour, left showing wherever a scene draws nothing.
        canvas.Fill({0, 0, width, height}, RGB(0, 90, 158));
        switch (scene) {
            case Scene::kDesktop: Desktop(canvas, random, width, height); break;
            case Scene::kDocument: Document(canvas, random, width, height); break;
            case Scene::kPhoto: PhotoViewer(canvas, width, height); break;
        }
    }
    // GDI leaves the fourth byte as it pleases; a capture's is zero.
    for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height); i < n; ++i)
        picture.pixels()[i] &= 0x00FFFFFFu;
    // The pixels are 0x00RRGGBB with a zero top byte.
    return picture;
}

}  // namespace pixgrab::bench
