// Small portraits of every skin and pen on one sheet, for screens that show many of them at once
// (the shops, stage select, lists): such a screen decodes this one small sheet instead of a full
// character sheet per skin.
//
//   Portrait_<skin>    the skin standing, facing the player (its Stand_180_0 frame), 96 pixels
//                      high, pivot centred.
//   Portrait_Pen_NN    the pen's shop picture (UI_Pen_NN), 96 x 96.
//
// Each is the very drawing of the full-size sprite, scaled: nothing is drawn twice by hand.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/artgen/ArtBook.h"

namespace artgen {

namespace {

constexpr int PORTRAIT = 96;  // pixels, the longer side
const char* const SHEET = "Image/Portraits/Portraits";
const char* const CHARACTERS = "Image/Characters/";
const char* const PEN_SHEET = "Image/Pens/Pens_UI";
const char* const PEN_PREFIX = "UI_Pen_";

SpriteSpec Shrunk(std::string name, const SpriteSpec& from) {
    const double k = static_cast<double>(PORTRAIT) / std::max(from.w, from.h);
    SpriteSpec out;
    out.name = std::move(name);
    out.w = std::max(1, static_cast<int>(std::lround(from.w * k)));
    out.h = std::max(1, static_cast<int>(std::lround(from.h * k)));
    out.draw = [draw = from.draw, w = static_cast<double>(from.w), h = static_cast<double>(from.h)](
                   cairo_t* cr, double boxW, double boxH) {
        cairo_scale(cr, boxW / w, boxH / h);
        draw(cr, w, h);
    };
    return out;
}

}  // namespace

void BakePortraits(ArtBook& book) {
    std::vector<SpriteSpec> portraits;
    for (const auto& [sheet, sprites] : book.sheets()) {
        if (sheet.rfind(CHARACTERS, 0) == 0) {
            const std::string skin = sheet.substr(std::string(CHARACTERS).size());
            for (const SpriteSpec& s : sprites)
                if (s.name == "Stand_180_0")
                    portraits.push_back(Shrunk("Portrait_" + skin, s));
        } else if (sheet == PEN_SHEET) {
            for (const SpriteSpec& s : sprites)
                if (s.name.rfind(PEN_PREFIX, 0) == 0)
                    portraits.push_back(
                        Shrunk("Portrait_Pen_" + s.name.substr(std::string(PEN_PREFIX).size()), s));
        }
    }
    for (SpriteSpec& s : portraits)
        book.AddSprite(SHEET, std::move(s));
}

}  // namespace artgen
