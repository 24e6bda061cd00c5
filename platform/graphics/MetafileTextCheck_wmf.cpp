#include "platform/graphics/MetafileTextCheck_wmf.h"

#include <libwmf/font.h>
#include <libwmf/gd.h>
#include <libwmf/macro.h>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {
namespace {

// The largest 26.6 size tried on FreeType: what its sizes hold. A size beyond it, or no
// number at all, is one libwmf would hand over undefined.
constexpr double kMostSize26Dot6 = double(LONG_MAX / 2);
// The larger of the two tries, in 64ths of the size: about 1.5 % larger covers a glyph
// shifted by part of a pixel, which changes a row's outline by a pixel or two.
constexpr long kLargerBy64ths = 1;

// The character size and direction in which libwmf's gd renderer draws each glyph of a
// text: device units map onto the picture's pixels by its size over the bounding box,
// signs kept, so a box running backwards gives a negative size (which FreeType takes as
// one pixel) and turns the glyph half round. Computed in single precision, as libwmf does.
struct TGlyphRequest {
    FT_F26Dot6 Width = 0; // 1/64 pixels
    FT_F26Dot6 Height = 0;
    FT_Matrix Direction{};
};

std::optional<FT_F26Dot6> Size26Dot6(float pixels) {
    const double size = 64.0 * double(pixels);
    if (!(std::fabs(size) <= kMostSize26Dot6))
        return std::nullopt;
    return FT_F26Dot6(size);
}

std::optional<TGlyphRequest> RequestOf(wmfAPI* api, const wmfDrawText_t& text) {
    const wmf_gd_t* device = WMF_GD_GetData(api);
    const wmfD_Rect& box = device->bbox;
    const float height = float(double(float(text.font_height)) * device->height /
                               (double(box.BR.y) - double(box.TL.y)));
    const float width = float(double(float(text.font_height * text.font_ratio)) * device->width /
                              (double(box.BR.x) - double(box.TL.x)));
    const float ratio = width / height;
    const auto width26 = Size26Dot6(height * ratio);
    const auto height26 = Size26Dot6(height);
    if (!width26 || !height26 || !std::isfinite(ratio))
        return std::nullopt;
    // The glyph turns by the text's angle, corrected for the stretch.
    const double theta = -WMF_TEXT_ANGLE(text.dc->font);
    const double phi = std::atan2(std::sin(theta), double(ratio) * std::cos(theta));
    TGlyphRequest request;
    request.Width = *width26;
    request.Height = *height26;
    request.Direction = {FT_Fixed(std::cos(phi) * 0x10000L), FT_Fixed(std::sin(phi) * 0x10000L),
                         FT_Fixed(-std::sin(phi) * 0x10000L), FT_Fixed(std::cos(phi) * 0x10000L)};
    return request;
}

// Whether FreeType renders each character of characters (an empty text asks for the NUL
// character, as libwmf does) into pixels at width x height.
bool GlyphsRender(FT_Face face, const char* characters, FT_F26Dot6 width, FT_F26Dot6 height,
                  FT_Matrix direction) {
    if (FT_Set_Char_Size(face, width, height, 0, 0) != 0)
        return false;
    FT_Set_Transform(face, &direction, nullptr);
    std::bitset<256> tried;
    const std::size_t length = std::max<std::size_t>(1, std::strlen(characters));
    for (std::size_t i = 0; i < length; ++i) {
        const char character = characters[i];
        if (tried[static_cast<unsigned char>(character)])
            continue;
        tried[static_cast<unsigned char>(character)] = true;
        // libwmf hands the character over as it stands, a negative char included.
        if (FT_Load_Char(face, FT_ULong(character), FT_LOAD_RENDER) != 0)
            return false;
    }
    return true;
}

FT_F26Dot6 Larger(FT_F26Dot6 size) {
    return size + size / 64 * kLargerBy64ths;
}

} // namespace

bool TextGlyphsRender(wmfAPI* api, const wmfDrawText_t& text) {
    if (text.dc == nullptr || text.dc->font == nullptr || text.str == nullptr)
        return false;
    // A font that libwmf found no face for is drawn through a null face.
    FT_Face face = WMF_FONT_FTFACE(text.dc->font);
    if (face == nullptr)
        return false;
    const auto request = RequestOf(api, text);
    if (!request)
        return false;
    const bool render =
        GlyphsRender(face, text.str, request->Width, request->Height, request->Direction) &&
        GlyphsRender(face, text.str, Larger(request->Width), Larger(request->Height),
                     request->Direction);
    FT_Set_Transform(face, nullptr, nullptr);
    return render;
}

} // namespace platform
