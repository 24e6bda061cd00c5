#pragma once
// Inside the platform layer only: whether libwmf's renderer can draw a text at all.
//
// libwmf draws a text one character at a time through FreeType, at the font's size in
// picture pixels, and never looks at FreeType's answer: when FreeType cannot render a glyph
// it leaves a bitmap with a size and no pixels, and libwmf reads those pixels through a null
// pointer. FreeType refuses a glyph whose bitmap would reach beyond 32767 pixels, and one
// with a pixel row that crosses more of the outline than its rasterizer holds at once (a few
// hundred pixels): a font stretched far wider than high in picture pixels turns every flat
// stroke into such a row, whatever its size and stretch in the metafile's own units, and a
// bounding box running backwards flips the sizes' signs on the way. Which glyphs fail also
// depends on the font FreeType is given (from the fonts installed) and on where a flat stroke
// falls in the pixel rows, to a fraction of a pixel. So no bound on the font's numbers is
// both safe and fair: each character is tried on FreeType first, exactly as libwmf will ask.

#include <libwmf/api.h>
#include <libwmf/ipa.h>

namespace platform {

// Whether FreeType renders every character of text at the size, angle and place on the pixel
// grid that the gd renderer of api will ask for. Takes the steps libwmf takes before each
// glyph, the glyph rendered included, so a text costs about twice its drawing; the face is
// left as libwmf sets it up again for each glyph it draws.
bool TextGlyphsRender(wmfAPI* api, const wmfDrawText_t& text);

} // namespace platform
