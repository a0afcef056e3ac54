#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

// On a 900 x 1600 design screen the play field shows about 200 pixels per world unit; art is
// drawn at twice that so it stays crisp on phones.
inline constexpr double SHOWN_PIXELS_PER_UNIT = 200.0;
inline constexpr double PIXELS_PER_UNIT = 2.0 * SHOWN_PIXELS_PER_UNIT;

// Draws one sprite into a w x h pixel box, origin at its top left, y down (cairo's own space).
using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

// Pixels at each edge of a sprite that keep their size when it is drawn stretched (9-slice).
struct SliceBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct SpriteSpec {
    std::string name;
    int w = 0;
    int h = 0;
    double pivotX = 0.5;  // normalised over the rectangle, (0, 0) at its bottom left
    double pivotY = 0.5;
    DrawFn draw;
    SliceBorder border;  // none: the sprite is drawn as it is
};

struct ClipSpec {
    std::string name;
    std::vector<std::string> frames;  // sprite names of the library's sheet
    float frameRate = 12.0f;
    bool loop = true;
    std::vector<std::pair<int, std::string>> events;  // frame (from 0), text
};

// Everything the baker draws, collected before anything is written: sheets of sprites (one PNG
// atlas and its JSON description each) and clip libraries, both by their path under the output
// folder without extension ("Image/Pens/Pens_InGame", "Animation/Characters/human").
class ArtBook {
  public:
    void AddSprite(const std::string& sheet, SpriteSpec sprite);
    void AddClip(const std::string& library, ClipSpec clip);
    // Texels per world unit written into a sheet's JSON; PIXELS_PER_UNIT unless set here (the
    // stage backgrounds are drawn at shown size).
    void SetPixelsPerUnit(const std::string& sheet, double pixelsPerUnit);
    double PixelsPerUnitOf(const std::string& sheet) const;
    // The atlas a library's frames come from, written into the library ("atlas"), so that an
    // animator handed the library shows its pictures and not those of the atlas it had.
    void SetLibraryAtlas(const std::string& library, const std::string& atlasPath);
    std::string LibraryAtlasOf(const std::string& library) const;

    // Writes every sheet as <out>/<sheet>.png + .json and every library as <out>/<library>.json.
    // The same book always gives the same bytes. Returns false after printing why on stderr.
    bool Write(const std::filesystem::path& outDir) const;

    const std::map<std::string, std::vector<SpriteSpec>>& sheets() const { return sheets_; }
    const std::map<std::string, std::vector<ClipSpec>>& libraries() const { return libraries_; }

  private:
    std::map<std::string, std::vector<SpriteSpec>> sheets_;
    std::map<std::string, std::vector<ClipSpec>> libraries_;
    std::map<std::string, double> pixelsPerUnit_;
    std::map<std::string, std::string> libraryAtlas_;
};

// The parts of the book, each in its own file.
void BakeCharacters(ArtBook& book);  // Characters.cpp: the 11 skins and their clip libraries
void BakeEmoji(ArtBook& book);       // Characters.cpp: icons shown over a finished runner
void BakePens(ArtBook& book);        // Pens.cpp: line materials, pencils, shop pictures
void BakeEffects(ArtBook& book);     // Effects.cpp
void BakeObstacles(ArtBook& book);   // Obstacles.cpp: obstacles, walls, stage backgrounds
void BakeUi(ArtBook& book);          // Ui.cpp: panels, buttons, icons, gauges
// Portraits.cpp: small portraits of the skins and pens already in the book; bake it last.
void BakePortraits(ArtBook& book);

}  // namespace artgen
