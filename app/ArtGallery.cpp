/*
 * Lays out the sprite sheets found on disk as one page of captioned pictures. BuildArtGallery
 * filters and sorts the sheets, AddSheet turns each into cells, Height is tried with ever smaller
 * cells until the page fits, and AddCell then creates the scene objects. WIDTH is shared by these
 * steps and must be set from the screen before columns are counted.
 */
#include "app/ArtGallery.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/ArtPaths.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/services/Screen.h"

namespace app {

namespace {

using namespace engine;
namespace fs = std::filesystem;

// One picture of a section: a sprite, or a clip of the sheet's library playing.
struct Cell {
    std::shared_ptr<SpriteAtlas> atlas;
    std::string sprite;  // the first frame for a clip
    // Null for a still picture; AddCell tests it to choose between a plain sprite and an animated
    // one.
    std::shared_ptr<const ClipLibrary> library;
    std::string clip;
    std::string label;
};

// Starts a clip that plays once again every little while, so that it keeps showing.
class Replay : public Component {
  public:
    std::string clip;
    float every = 1.5f;

    // Counts scene time, so the replay follows the scene's clock and stands still when deltaTime
    // is zero.
    void Update() override {
        elapsed_ += static_cast<float>(scene().time.deltaTime);
        if (elapsed_ < every)
            return;
        elapsed_ = 0.0f;
        if (auto* animator = GetComponent<SpriteAnimator>())
            animator->Play(clip);
    }

  private:
    float elapsed_ = 0.0f;
};

struct Section {
    std::string title;
    std::vector<Cell> cells;
};

// Sheets ("Image/UI/UI") found under Image/ of the assets and the generated folders.
std::vector<std::string> FindSheets() {
    // The set drops a sheet present under both roots and gives alphabetical order, which the later
    // stable sort keeps within a folder.
    std::set<std::string> sheets;
    for (const fs::path& root : {Paths::AssetsDir(), Paths::GeneratedDir()}) {
        std::error_code ec;
        if (root.empty() || !fs::is_directory(root / "Image", ec))
            continue;
        // An error while walking ends this root with the sheets found so far; the next root still
        // gets its turn.
        for (auto it = fs::recursive_directory_iterator(root / "Image", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                sheets.insert(fs::relative(it->path(), root).replace_extension().generic_string());
    }
    return {sheets.begin(), sheets.end()};
}

// The folder of a sheet below Image/: "UI" for "Image/UI/UI".
std::string Folder(const std::string& sheet) {
    // 6 is the length of "Image/". A sheet directly below it, such as "Image/Logo", has no second
    // slash and gives the whole rest, "Logo".
    return sheet.substr(6, sheet.find('/', 6) - 6);
}

// Clips come first, and each of their frames is noted so that it does not appear again as a still.
// A sheet without a clip library gives stills, or nothing when `clipsOnly` is set.
void AddSheet(Section& section, const std::string& sheet, bool clipsOnly) {
    auto atlas = SpriteAtlas::Get(sheet + ".json");
    if (!atlas)
        return;
    // "Image/UI/UI" becomes "Animation/UI/UI": the clip folders mirror the sheet folders.
    std::string libraryPath = "Animation/" + sheet.substr(sheet.find('/') + 1);
    std::set<std::string> shown;
    std::error_code ec;
    if (fs::exists(Paths::Locate(Paths::AssetsDir(), libraryPath + ".json"), ec))
        if (auto library = ClipLibrary::Load(libraryPath))
            for (const SpriteClip& clip : (*library)->clips()) {
                section.cells.push_back(
                    {atlas, clip.frames.front(), *library, clip.name, clip.name});
                shown.insert(clip.frames.begin(), clip.frames.end());
            }
    if (!clipsOnly)
        for (const auto& [name, sprite] : atlas->sprites())
            if (!shown.count(name))
                section.cells.push_back({atlas, name, nullptr, {}, name});
}

float WIDTH = 10.8f;  // of the screen, less a margin: set from its aspect
constexpr float HEADER = 0.5f;
constexpr float TOP = 9.0f;
constexpr float BOTTOM = -9.8f;

// Rows are rounded up. With WIDTH 10.8 and cells of 2.6 there are 4 columns, so 9 cells take (9 +
// 3) / 4 = 3 rows and the section is 0.5 + 7.8 = 8.3 high.
float Height(const std::vector<Section>& sections, float cell) {
    int columns = std::max(1, static_cast<int>(WIDTH / cell));
    float h = 0.0f;
    for (const Section& s : sections)
        h += HEADER + cell * static_cast<float>((s.cells.size() + columns - 1) / columns);
    return h;
}

void AddCell(Scene& scene, const Cell& cell, Vector2 center, float size) {
    const Sprite* sprite = cell.atlas->Find(cell.sprite);
    // The cell stays blank but keeps its place, since positions come from the index.
    if (!sprite)
        return;
    float ppu = cell.atlas->pixelsPerUnit();
    float w = sprite->rect.w / ppu;
    float h = sprite->rect.h / ppu;
    float box = size * 0.74f;
    // Fits the longer side. A sprite of 2 by 1 units in a cell of 2 gets a box of 1.48 and so a
    // scale of 0.74.
    float scale = box / std::max(w, h);
    Vector2 pictureCenter{center.x, center.y + size * 0.1f};
    Object* o = scene.CreateObject(cell.label);
    // The object's position is where the sprite's pivot goes, so it is moved from the centre by
    // the pivot's own offset. A pivot at the bottom edge, y = 0, puts the object half the scaled
    // height below the centre.
    o->transform().SetPosition({pictureCenter.x + (sprite->pivot.x - 0.5f) * w * scale,
                                pictureCenter.y + (sprite->pivot.y - 0.5f) * h * scale, 0.0f});
    o->transform().SetLocalScale({scale, scale, 1.0f});
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetAtlas(cell.atlas);
    r->sprite = cell.sprite;
    if (cell.library) {
        auto* animator = o->AddComponent<SpriteAnimator>();
        animator->SetLibrary(cell.library);
        animator->Play(cell.clip);
        if (const SpriteClip* clip = cell.library->Find(cell.clip); clip && !clip->loop) {
            auto* replay = o->AddComponent<Replay>();
            replay->clip = cell.clip;
            // One run of the clip plus a pause of 0.4 s: 12 frames at 24 per second replay every
            // 0.9 s. Looping clips need no help.
            replay->every = static_cast<float>(clip->frames.size()) / clip->frameRate + 0.4f;
        }
    }
    // Long names get a smaller type so that neighbours do not run into each other.
    float fontSize = std::min(0.2f, size * 0.95f / (0.62f * static_cast<float>(cell.label.size())));
    // In a cell of 2.6 names of up to 19 characters keep the size 0.2 and longer ones shrink.
    AddGalleryLabel(
        scene, cell.label, {center.x, center.y - size * 0.38f, 0.0f}, fontSize,
        TextAlignment::Center,
        cell.library ? Color{1.0f, 0.9f, 0.55f, 1.0f} : Color{0.92f, 0.94f, 0.97f, 1.0f});
}

}  // namespace

TextLabel* AddGalleryLabel(Scene& scene, const std::string& text, Vector3 at, float size,
                           TextAlignment align, Color color) {
    Object* o = scene.CreateObject("Label");
    o->transform().SetPosition(at);
    auto* l = o->AddComponent<TextLabel>();
    l->text = text;
    l->fontSize = size;
    l->alignment = align;
    l->color = color;
    l->sortingOrder = 10;
    return l;
}

// An unknown page is turned down before the scene is touched, but an unknown skin only after the
// camera exists, so the caller should drop the scene on false.
bool BuildArtGallery(Scene& scene, const std::string& page, const std::string& skin) {
    if (page != "art" && page != "characters")
        return false;
    UseGeneratedArt();
    bool characters = page == "characters";

    Object* camObject = scene.CreateObject("Main Camera");
    camObject->transform().SetPosition({0.0f, 0.0f, -100.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 10.0f;
    cam->backgroundColor = Color{0.33f, 0.37f, 0.45f, 1.0f};

    // Sections in the order a player meets them; sheets of other folders follow.
    const std::vector<std::string> order = {"Pens", "Effects", "Obstacles", "UI", "Backgrounds"};
    // A folder not in the list gets 5, one past the last place, and so sorts after the known ones.
    auto rank = [&](const std::string& sheet) {
        auto it = std::find(order.begin(), order.end(), Folder(sheet));
        return static_cast<int>(it - order.begin());
    };
    std::vector<std::string> sheets;
    for (const std::string& sheet : FindSheets())
        if (sheet.starts_with("Image/Characters/") == characters &&
            (skin.empty() || sheet == "Image/Characters/" + skin))
            sheets.push_back(sheet);
    // A skin is refused on the art page or when no sheet has its name. Without a skin, finding no
    // sheets is not an error here.
    if (!skin.empty() && (!characters || sheets.empty()))
        return false;
    std::stable_sort(sheets.begin(), sheets.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    // A section per folder (the pens' two sheets together), a skin each on the characters page.
    std::vector<Section> sections;
    for (const std::string& sheet : sheets) {
        // 17 is the length of "Image/Characters/".
        std::string title = characters ? sheet.substr(17) : Folder(sheet);
        // Compares with the last section alone, so it needs the sort above to have put a folder's
        // sheets side by side.
        if (sections.empty() || sections.back().title != title)
            sections.push_back({title, {}});
        AddSheet(sections.back(), sheet, characters);
    }
    // Sheets that did not load or had nothing to show would otherwise leave a bare heading.
    std::erase_if(sections, [](const Section& s) { return s.cells.empty(); });
    // The camera sees 20 units in height, so a 1080 by 1920 screen gives 20 * 0.5625 - 0.4 =
    // 10.85.
    WIDTH = 2.0f * cam->orthographicSize * static_cast<float>(Screen::Current().width()) /
                static_cast<float>(Screen::Current().height()) -
            0.4f;

    std::string title = !characters    ? "Lifelines baked art"
                        : skin.empty() ? "Lifelines characters (clips playing)"
                                       : "Lifelines character: " + skin;
    AddGalleryLabel(scene, title, {0.0f, 9.45f, 0.0f}, 0.45f, TextAlignment::Center,
                    Color::White());
    if (sections.empty()) {
        AddGalleryLabel(scene, "no baked art found: build the 'art' target", {0.0f, 0.0f, 0.0f},
                        0.4f, TextAlignment::Center, Color{1.0f, 0.6f, 0.5f, 1.0f});
        return true;
    }
    float cell = 2.6f;
    // Narrower cells may add a column and save rows. The search stops near 0.5 even if the page is
    // still too tall for the 18.8 units.
    while (cell > 0.5f && Height(sections, cell) > TOP - BOTTOM)
        cell -= 0.02f;
    // Must be the same formula as in Height, or the page would not take the height that was
    // tested.
    int columns = std::max(1, static_cast<int>(WIDTH / cell));
    float y = TOP;
    for (const Section& s : sections) {
        AddGalleryLabel(scene, s.title, {-WIDTH / 2, y - HEADER * 0.5f, 0.0f}, 0.3f,
                        TextAlignment::Left, Color{1.0f, 0.8f, 0.4f, 1.0f});
        y -= HEADER;
        for (std::size_t i = 0; i < s.cells.size(); ++i) {
            int col = static_cast<int>(i % columns);
            int row = static_cast<int>(i / columns);
            AddCell(scene, s.cells[i],
                    {-WIDTH / 2 + cell * (static_cast<float>(col) + 0.5f),
                     y - cell * (static_cast<float>(row) + 0.5f)},
                    cell);
        }
        y -= cell * static_cast<float>((s.cells.size() + columns - 1) / columns);
    }
    return true;
}

}  // namespace app
