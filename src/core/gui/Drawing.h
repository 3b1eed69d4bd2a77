#pragma once

// How the program's windows and pages are drawn.
//
// A web view makes the window it sits in draw through OpenGL. Without a graphics
// processor that OpenGL is emulated on the main processor (Mesa's llvmpipe), and
// every repaint of such a window, even of one button, recomposes the whole window
// that way. Drawing in software throughout (the web engine's software compositor,
// Qt Quick's software renderer) is then several times faster: on two cores under
// Xvfb the mark button's score table came up in about 120 ms instead of 360, a
// lesson in 35 ms instead of 80.
namespace Drawing {

enum class Mode {
    Automatic, // software drawing when OpenGL is missing or emulated
    Software,
    Graphics, // the engine's defaults: OpenGL compositing
};

// The setting Drawing of section [Display] in vellum.ini: "auto", "software" or
// "gpu". Automatic when it is missing or holds anything else.
Mode configuredMode();

// True when no OpenGL context can be made, or when the one made is drawn by a
// software rasterizer.
bool openGlIsEmulated();

// Applies the mode. Call once the application object exists and before the first
// web view is made: the web engine and Qt Quick read their drawing set-up when
// they start. Returns true when software drawing was chosen.
bool apply(Mode mode);

} // namespace Drawing
