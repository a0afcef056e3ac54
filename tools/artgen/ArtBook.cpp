/*
 * Collects sprite and clip descriptions in memory, then packs, draws and saves them as PNG atlases
 * with JSON beside them. The Add and Set methods just fill four maps keyed by sheet or library
 * path; checking and drawing wait until Write walks those maps. A sheet's specs are validated
 * first, because packing and drawing rely on positive sizes, fitting widths and a present draw
 * function. Its sprites are then laid out, drawn into one surface and saved, PNG before JSON.
 * Libraries follow the sheets, and the first failure ends the run.
 */
#include "tools/artgen/ArtBook.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

namespace artgen {

namespace {

namespace fs = std::filesystem;

constexpr int PADDING = 2;
constexpr int MAX_SHEET_WIDTH = 4096;

// Points into the vector handed to Pack, so that vector must stay alive and unchanged while the
// placements are in use.
struct Placed {
    const SpriteSpec* sprite;
    int x = 0;
    int y = 0;
};

// Returning false lets a caller report and leave in one statement, "return Fail(...)".
bool Fail(const std::string& line) {
    std::fprintf(stderr, "artgen: %s\n", line.c_str());
    return false;
}

// Shelf packing: tallest first (then by name, so the order never depends on how the book was
// filled), rows left to right, PADDING pixels of clear space around every sprite.
std::vector<Placed> Pack(const std::vector<SpriteSpec>& sprites, int& width, int& height) {
    std::vector<const SpriteSpec*> order;
    double area = 0.0;
    int widest = 0;
    for (const auto& s : sprites) {
        order.push_back(&s);
        area += static_cast<double>(s.w + PADDING) * (s.h + PADDING);
        widest = std::max(widest, s.w + 2 * PADDING);
    }
    std::sort(order.begin(), order.end(), [](const SpriteSpec* a, const SpriteSpec* b) {
        return a->h != b->h ? a->h > b->h : a->name < b->name;
    });
    // Aims at a square with 15% slack for unfilled shelves. A hundred 64x64 sprites count 66x66
    // each, 435600 in all, which gives a width of 708: ten sprites a row, ten rows and a height of
    // 662.
    width = static_cast<int>(std::ceil(std::sqrt(area * 1.15)));
    width = std::clamp(std::max(width, widest), 16, MAX_SHEET_WIDTH);
    // Rounds up to a multiple of 4. The cap 4096 is itself a multiple, so the rounding cannot push
    // the width past it.
    width = (width + 3) / 4 * 4;

    std::vector<Placed> placed;
    int x = PADDING;
    int y = PADDING;
    int shelf = 0;
    for (const SpriteSpec* s : order) {
        if (x + s->w + PADDING > width && x > PADDING) {
            y += shelf + PADDING;
            x = PADDING;
            shelf = 0;
        }
        placed.push_back({s, x, y});
        x += s->w + PADDING;
        shelf = std::max(shelf, s->h);
    }
    // Height has no cap of its own; WriteSheet finds out from the surface status when cairo
    // refuses the size.
    height = y + shelf + PADDING;
    return placed;
}

bool MakeParent(const fs::path& file) {
    // The error code decides, not the return value, since create_directories also returns false
    // when the folder already exists.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return !ec;
}

bool WriteText(const fs::path& file, const std::string& text) {
    if (!MakeParent(file))
        return Fail("cannot make the folder of " + file.string());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails at the last moment still
    // shows in the stream state.
    out.close();
    if (!out)
        return Fail("cannot write " + file.string());
    return true;
}

bool WriteSheet(const fs::path& outDir, const std::string& sheet,
                const std::vector<SpriteSpec>& sprites, double pixelsPerUnit) {
    std::set<std::string> names;
    for (const auto& s : sprites) {
        if (s.name.empty())
            return Fail("sheet " + sheet + " has a sprite without a name");
        if (!names.insert(s.name).second)
            return Fail("sheet " + sheet + " has two sprites named " + s.name);
        // A sprite needs padding on both sides, so the widest allowed is 4096 - 4 = 4092. Pack
        // depends on this: its clamp could otherwise make the sheet narrower than the sprite.
        if (s.w <= 0 || s.h <= 0 || s.w > MAX_SHEET_WIDTH - 2 * PADDING)
            return Fail("sheet " + sheet + ": sprite " + s.name + " has a bad size " +
                        std::to_string(s.w) + "x" + std::to_string(s.h));
        if (!s.draw)
            return Fail("sheet " + sheet + ": sprite " + s.name + " has no drawing");
        const SliceBorder& b = s.border;
        if (b.left < 0 || b.bottom < 0 || b.right < 0 || b.top < 0 || b.left + b.right > s.w ||
            b.bottom + b.top > s.h)
            return Fail("sheet " + sheet + ": sprite " + s.name +
                        " has a border that does not fit");
    }
    int width = 0;
    int height = 0;
    std::vector<Placed> placed = Pack(sprites, width, height);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Fail("sheet " + sheet + ": cannot make a " + std::to_string(width) + "x" +
                    std::to_string(height) + " image");
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    for (const Placed& p : placed) {
        // Save and restore undo the translation, the clip and any line settings a drawing changes.
        // The current path is not part of that state, so a draw function must use up or drop its
        // path, or the next sprite's clip rectangle would be added to it.
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rectangle(cr, 0, 0, p.sprite->w, p.sprite->h);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        p.sprite->draw(cr, p.sprite->w, p.sprite->h);
        cairo_restore(cr);
    }
    // A cairo context keeps its first error, so one check after the loop covers all the drawings.
    // The status must be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    fs::path png = outDir / (sheet + ".png");
    if (status == CAIRO_STATUS_SUCCESS && !MakeParent(png))
        status = CAIRO_STATUS_WRITE_ERROR;
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return Fail("sheet " + sheet + ": " + cairo_status_to_string(status));

    // One sprite a line, by name, so that a change shows up as a readable diff.
    std::vector<const Placed*> byName;
    for (const Placed& p : placed)
        byName.push_back(&p);
    std::sort(byName.begin(), byName.end(),
              [](const Placed* a, const Placed* b) { return a->sprite->name < b->sprite->name; });
    std::string text = "{\n";
    // Just the file name is stored: sheet "Image/Pens/Pens_InGame" gives "Pens_InGame.png", which
    // lies in the same folder as the JSON.
    text += " \"image\": " + nlohmann::json(fs::path(sheet).filename().string() + ".png").dump() +
            ",\n";
    text += " \"pixelsPerUnit\": " + nlohmann::json(pixelsPerUnit).dump() + ",\n";
    text += " \"sprites\": {";
    for (std::size_t i = 0; i < byName.size(); ++i) {
        const Placed& p = *byName[i];
        // The ordered type keeps the keys as listed, where plain nlohmann::json would sort them.
        // Here x and y count from the sheet's top left, while the pivot is a fraction counted from
        // the sprite's bottom left.
        nlohmann::ordered_json rect{{"x", p.x},
                                    {"y", p.y},
                                    {"w", p.sprite->w},
                                    {"h", p.sprite->h},
                                    {"pivot", {p.sprite->pivotX, p.sprite->pivotY}}};
        // Only sliced sprites carry a border, so every other sheet reads as before.
        if (const SliceBorder& b = p.sprite->border; !b.empty())
            rect["border"] = {b.left, b.bottom, b.right, b.top};
        text += (i == 0 ? "\n  " : ",\n  ") + nlohmann::json(p.sprite->name).dump() + ": " +
                rect.dump();
    }
    text += "\n }\n}\n";
    return WriteText(outDir / (sheet + ".json"), text);
}

bool WriteLibrary(const fs::path& outDir, const std::string& library,
                  const std::vector<ClipSpec>& clips, const std::string& atlas) {
    std::vector<const ClipSpec*> order;
    std::set<std::string> names;
    for (const auto& c : clips) {
        if (!names.insert(c.name).second)
            return Fail("library " + library + " has two clips named " + c.name);
        order.push_back(&c);
    }
    std::sort(order.begin(), order.end(),
              [](const ClipSpec* a, const ClipSpec* b) { return a->name < b->name; });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ClipSpec* c : order) {
        nlohmann::ordered_json clip;
        clip["name"] = c->name;
        clip["frames"] = c->frames;
        clip["frameRate"] = c->frameRate;
        clip["loop"] = c->loop;
        if (!c->events.empty()) {
            nlohmann::ordered_json events = nlohmann::ordered_json::array();
            for (const auto& [frame, text] : c->events)
                events.push_back({{"frame", frame}, {"text", text}});
            clip["events"] = events;
        }
        list.push_back(clip);
    }
    std::string text = "{\n";
    // Without an atlas the key is left out altogether rather than written as an empty string.
    if (!atlas.empty())
        text += " \"atlas\": " + nlohmann::json(atlas).dump() + ",\n";
    text += " \"clips\": [";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i == 0 ? "\n  " : ",\n  ") + list[i].dump();
    text += "\n ]\n}\n";
    return WriteText(outDir / (library + ".json"), text);
}

}  // namespace

void ArtBook::AddSprite(const std::string& sheet, SpriteSpec sprite) {
    sheets_[sheet].push_back(std::move(sprite));
}

void ArtBook::AddClip(const std::string& library, ClipSpec clip) {
    libraries_[library].push_back(std::move(clip));
}

void ArtBook::SetPixelsPerUnit(const std::string& sheet, double pixelsPerUnit) {
    pixelsPerUnit_[sheet] = pixelsPerUnit;
}

double ArtBook::PixelsPerUnitOf(const std::string& sheet) const {
    auto it = pixelsPerUnit_.find(sheet);
    return it == pixelsPerUnit_.end() ? PIXELS_PER_UNIT : it->second;
}

void ArtBook::SetLibraryAtlas(const std::string& library, const std::string& atlasPath) {
    libraryAtlas_[library] = atlasPath;
}

std::string ArtBook::LibraryAtlasOf(const std::string& library) const {
    auto it = libraryAtlas_.find(library);
    return it == libraryAtlas_.end() ? std::string{} : it->second;
}

// Files written before a failure stay on disk. Sheets and libraries share the .json extension, so
// a library with the same path as a sheet would replace that sheet's description.
bool ArtBook::Write(const std::filesystem::path& outDir) const {
    for (const auto& [sheet, sprites] : sheets_)
        if (!WriteSheet(outDir, sheet, sprites, PixelsPerUnitOf(sheet)))
            return false;
    for (const auto& [library, clips] : libraries_)
        if (!WriteLibrary(outDir, library, clips, LibraryAtlasOf(library)))
            return false;
    return true;
}

}  // namespace artgen
