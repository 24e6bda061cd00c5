#include "platform/graphics/MetafileTextCheck_wmf.h"

#include <libwmf/font.h>
#include <libwmf/gd.h>
#include <libwmf/macro.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

// Every step below repeats a step of libwmf's gd text drawing, in the same order, types and
// precision: whether FreeType can render a glyph turns on where in its pixel rows the
// glyph's flat strokes fall, down to a fraction of a pixel, and on the face's state, which
// the same calls leave the same.

namespace platform {
namespace {

// The largest 26.6 size tried on FreeType; beyond it, or no number at all, libwmf's own
// conversion is undefined.
constexpr double kMostSize26Dot6 = double(LONG_MAX / 2);

// A character's size and direction, as the gd renderer asks FreeType for them: device units
// map onto the picture's pixels by its size over the bounding box, signs kept, so a box
// running backwards gives a negative size (which FreeType takes as one pixel) and turns
// the glyph half round.
struct TGlyphRequest {
    FT_F26Dot6 Width = 0; // 1/64 pixels
    FT_F26Dot6 Height = 0;
    FT_Matrix Direction{};
};

std::optional<FT_F26Dot6> Size26Dot6(float pixels) {
    const float size = 64 * pixels;
    if (!(std::fabs(double(size)) <= kMostSize26Dot6))
        return std::nullopt;
    return FT_F26Dot6(size);
}

std::optional<TGlyphRequest> RequestOf(const wmf_gd_t& device, const wmfDrawText_t& text) {
    const wmfD_Rect& box = device.bbox;
    const float height = float(double(float(text.font_height)) * double(device.height) /
                               (double(box.BR.y) - double(box.TL.y)));
    float ratio = float(double(float(text.font_height * text.font_ratio)) * double(device.width) /
                        (double(box.BR.x) - double(box.TL.x)));
    ratio /= height;
    const auto width26 = Size26Dot6(height * ratio);
    const auto height26 = Size26Dot6(height);
    if (!width26 || !height26 || !std::isfinite(ratio))
        return std::nullopt;
    // The glyph turns by the text's angle, corrected for the stretch.
    const double theta = -WMF_TEXT_ANGLE(text.dc->font);
    const double phi = std::atan2(std::sin(theta), double(ratio) * std::cos(theta));
    return TGlyphRequest{
        *width26, *height26,
        FT_Matrix{FT_Fixed(std::cos(phi) * 0x10000L), FT_Fixed(std::sin(phi) * 0x10000L),
                  FT_Fixed(-std::sin(phi) * 0x10000L), FT_Fixed(std::cos(phi) * 0x10000L)}};
}

// How far along the text character number index starts, in points of a font one point
// high: the advances of the characters before it at 12 points, 300 by 100 dots per inch,
// kerning included. Loads those glyphs, as libwmf does before drawing each character.
float AdvanceBefore(FT_Face face, const char* text, std::size_t index) {
    FT_Set_Char_Size(face, 0, 12 * 64, 300, 100);
    FT_Set_Transform(face, nullptr, nullptr);
    const bool kerning = FT_HAS_KERNING(face);
    FT_UInt previous = 0;
    float width = 0;
    for (std::size_t i = 0; i <= index; ++i) {
        // libwmf hands a character over as it stands, a negative char included.
        const FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(text[i]));
        if (kerning && previous != 0 && glyph != 0) {
            FT_Vector delta{};
            FT_Get_Kerning(face, previous, glyph, 0, &delta);
            width += float(delta.x >> 6);
        }
        if (i == index)
            break;
        FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT);
        width += float(face->glyph->advance.x >> 6);
        previous = glyph;
    }
    return width * 72 / (300 * 12);
}

// The fraction of a pixel, in 1/64, by which a character drawn at point lies past the
// pixel grid.
FT_Vector PenOf(const wmf_gd_t& device, const wmfD_Coord& point) {
    const wmfD_Rect& box = device.bbox;
    const double x = (double(point.x) - double(box.TL.x)) / (double(box.BR.x) - double(box.TL.x)) *
                     double(device.width);
    const double y = (double(point.y) - double(box.TL.y)) / (double(box.BR.y) - double(box.TL.y)) *
                     double(device.height);
    return FT_Vector{FT_Pos(std::floor((x - std::floor(x)) * 64)),
                     FT_Pos(std::floor((y - std::floor(y)) * 64))};
}

bool CharacterRenders(FT_Face face, char character, const TGlyphRequest& request, FT_Vector pen) {
    FT_Set_Char_Size(face, request.Width, request.Height, 0, 0);
    FT_Matrix direction = request.Direction;
    FT_Set_Transform(face, &direction, &pen);
    return FT_Load_Char(face, FT_ULong(character), FT_LOAD_RENDER) == 0;
}

} // namespace

bool TextGlyphsRender(wmfAPI* api, const wmfDrawText_t& text) {
    if (text.dc == nullptr || text.dc->font == nullptr || text.str == nullptr)
        return false;
    // A font that libwmf found no face for is drawn through a null face.
    FT_Face face = WMF_FONT_FTFACE(text.dc->font);
    if (face == nullptr)
        return false;
    const wmf_gd_t& device = *WMF_GD_GetData(api);
    const auto request = RequestOf(device, text);
    if (!request)
        return false;
    const std::size_t length = std::strlen(text.str);
    // A text of one character (or none: the NUL character) is drawn where it stands; a
    // longer one character by character along its direction.
    if (length <= 1)
        return CharacterRenders(face, text.str[0], *request, PenOf(device, text.pt));
    const double theta = -WMF_TEXT_ANGLE(text.dc->font);
    const auto cosTheta = float(std::cos(theta));
    const auto sinTheta = float(std::sin(theta));
    for (std::size_t i = 0; i < length; ++i) {
        const auto along =
            float(double(AdvanceBefore(face, text.str, i)) * text.font_height * text.font_ratio);
        const wmfD_Coord point{text.pt.x + along * cosTheta, text.pt.y + along * sinTheta};
        if (!CharacterRenders(face, text.str[i], *request, PenOf(device, point)))
            return false;
    }
    return true;
}

} // namespace platform
