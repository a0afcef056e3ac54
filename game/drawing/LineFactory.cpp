/*
 * Turns pointer input into lines while a stage is played, and keeps the list of lines made.
 * GameStart loads the selected pen's template and lets Update run; each frame then either extends
 * the current line (Pencil, AddStrokePoint) or moves the eraser, whose trigger makes the cuts in
 * Line. currentLine and m_prevPoint carry the stroke from one frame to the next, so a change of
 * mode, a stop or a reset drops currentLine first. Lines leave the list through DestroyLine, which
 * Line calls itself, or all together in Reset.
 */
#include "game/drawing/LineFactory.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameHost.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/drawing/Line.h"
#include "game/drawing/PenManager.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

namespace {

PenType SelectedPen() {
    // Without save data the pen with value 0 is taken.
    UserDataManager* save = UserDataManager::instance();
    return static_cast<PenType>(save ? save->GetSelectPen() : 0);
}

}  // namespace

void LineFactory::Init() {
    SceneSingleton<LineFactory>::Init();
    // The base Init may have destroyed this object; it must then not go on to look for a camera.
    if (destroyed())
        return;
    m_camera = FindCamera();
}

engine::Camera* LineFactory::FindCamera() {
    // The host's main camera comes first; any camera of the scene serves as the fallback.
    if (const GameHost* host = Seam<GameHost>::Existing())
        if (engine::Camera* camera = host->MainCamera())
            return camera;
    return scene().FindObjectOfType<engine::Camera>();
}

void LineFactory::GameStart() {
    DataManager* tables = DataManager::instance();
    PenType pen = SelectedPen();
    const PenData* info = tables ? tables->GetPenInfo(pen) : nullptr;
    std::string path = info ? "Prefabs/Line/" + info->prefabName : std::string();
    if (!info) {
        // The last failure is remembered, so starting again with the same missing pen or path does
        // not repeat the warning.
        if (warnedTemplate_ != std::string(EnumName(pen))) {
            warnedTemplate_ = std::string(EnumName(pen));
            engine::log::Warn(
                "LineFactory: pen {} has no row in the pen table; nothing can be drawn",
                static_cast<int>(pen));
        }
        lineTemplate = nullptr;
    } else if (auto loaded = engine::Resources::TryLoadTemplate(path)) {
        lineTemplate = loaded.value();
    } else {
        if (warnedTemplate_ != path) {
            warnedTemplate_ = path;
            engine::log::Warn("LineFactory: {}; nothing can be drawn", loaded.error());
        }
        lineTemplate = nullptr;
    }
    // Play starts even without a template: CreateNewLine then returns at once and a touch leaves
    // no line.
    m_game = true;
}

void LineFactory::GameStop() {
    // A line still being drawn stays in the scene and in lineList, but is not counted as a
    // finished stroke.
    m_game = false;
    RelaseCurrentLine(false);
    ReleaseCurrentEraser();
}

void LineFactory::Reset() {
    // Destroying a line calls back into DestroyLine through Line::OnDestroy. Moving the list out
    // first leaves that call nothing to erase, so the vector walked here does not change under the
    // loop.
    std::vector<engine::Ref<Line>> lines = std::move(lineList);
    lineList.clear();
    m_strokes = 0;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (Line* line = it->get()) {
            line->object().SetActive(false);  // out of physics and drawing at once
            scene().Destroy(&line->object());
        }
    RelaseCurrentLine(false);
    ReleaseCurrentEraser();
}

bool LineFactory::SetPencil() {
    if (m_pencil)
        return false;
    // A real change of mode drops the stroke in progress and hides both tools; the return value
    // tells the caller whether the mode changed.
    m_pencil = true;
    RelaseCurrentLine(false);
    ReleaseCurrentEraser();
    return true;
}

bool LineFactory::SetEraser() {
    if (!m_pencil)
        return false;
    m_pencil = false;
    RelaseCurrentLine(false);
    ReleaseCurrentEraser();
    return true;
}

void LineFactory::RefreshPencil() {
    engine::SpriteRenderer* sprite = pencilSprite.get();
    if (!sprite)
        return;
    std::optional<PenSprite> look;
    if (PenManager* pens = PenManager::instance())
        look = pens->GetPenSprite(SelectedPen());
    if (!look) {
        sprite->sprite.clear();  // no picture rather than the previous pen's
        return;
    }
    sprite->SetAtlas(look->atlas);
    sprite->SetSpriteByName(look->name);
}

void LineFactory::SetPencilLength(float ratio) {
    engine::SpriteRenderer* sprite = pencilSprite.get();
    if (!sprite)
        return;
    engine::Transform& t = sprite->transform();
    engine::Vector3 scale = t.localScale();
    engine::Vector2 size = sprite->WorldSize();
    if (size.y <= 0.0f || scale.y == 0.0f)
        return;
    // The height wanted in the world is 1.5 at ratio 0 and 6.24 at ratio 1, so the present scale
    // is divided out first. A sprite 3 high at scale 0.5 is 6 unscaled; ratio 0.5 asks for 3.87,
    // which gives a scale of 0.645.
    float unscaled = size.y / scale.y;
    t.SetLocalScale({scale.x, (1.5f + 4.74f * ratio) / unscaled, scale.z});
}

void LineFactory::CreateNewLine() {
    if (!lineTemplate)
        return;
    engine::Object* o = engine::Instantiate(*lineTemplate, {0.0f, 0.0f, 0.0f}, 0.0f, &object());
    Line* line = o ? o->GetComponent<Line>() : nullptr;
    if (!line) {
        // A template without a Line component must not leave a stray object under the factory.
        if (o)
            scene().Destroy(o);
        return;
    }
    currentLine = line;
    lineList.emplace_back(line);
}

void LineFactory::CreateNewLine(engine::Object& origin, std::vector<engine::Vector2> points,
                                const engine::Gradient& gradient) {
    if (points.size() < 2)
        return;
    // Two points closer than the minimum would make a piece too short to keep. The new piece joins
    // lineList but does not become currentLine, so a cut does not disturb drawing or the stroke
    // count.
    if (points.size() == 2 && engine::Vector2::Distance(points[0], points[1]) < POINT_MIN_OFFSET)
        return;
    engine::Object* o = engine::Instantiate(origin, {0.0f, 0.0f, 0.0f}, 0.0f, &object());
    Line* line = o ? o->GetComponent<Line>() : nullptr;
    if (!line)
        return;
    o->name = origin.name;
    lineList.emplace_back(line);
    line->SetColor(gradient);
    line->AddPoint(std::move(points));
}

void LineFactory::DestroyLine(Line* line) {
    // Matches by pointer and does nothing for a line that is not listed, so calling it twice for
    // one line is harmless.
    auto it = std::find_if(lineList.begin(), lineList.end(),
                           [line](const engine::Ref<Line>& l) { return l.get() == line; });
    if (it != lineList.end())
        lineList.erase(it);
}

void LineFactory::RelaseCurrentLine(bool active) {
    // Chaining passes true to keep the pencil picture visible while one line gives way to the
    // next; the end of a stroke passes false.
    currentLine = nullptr;
    if (engine::Object* p = pencil.get())
        p->SetActive(active);
}

void LineFactory::ReleaseCurrentEraser() {
    if (engine::Object* e = eraser.get())
        e->SetActive(false);
}

engine::Vector2 LineFactory::PointerWorld(engine::Vector2 screen) {
    // Looked up again when the camera found at Init is gone.
    if (!m_camera)
        m_camera = FindCamera();
    engine::Camera* camera = m_camera.get();
    if (!camera)
        return {};
    engine::Vector3 w = camera->ScreenToWorldPoint(screen);
    return {w.x, w.y};
}

void LineFactory::Update() {
    if (!m_game)
        return;
    if (m_pencil)
        Pencil();
    else
        Erase();
    // Handled after Pencil, so the last position of the finger still joins the stroke. A line of
    // at most one point has no length and is removed uncounted.
    if (engine::Input::GetMouseButtonUp(0)) {
        if (Line* line = currentLine.get(); line && line->LineCount() <= 1)
            line->Destroy();
        else if (line) {
            // Counted on release, so a stroke chained into several lines counts once.
            ++m_strokes;
            GameSounds::LineDone();
        }
        RelaseCurrentLine(false);
        ReleaseCurrentEraser();
    }
}

void LineFactory::Pencil() {
    using engine::Input;
    if (Input::touchCount() > 0 && !Input::IsPointerOverUI(Input::GetTouch(0).position) &&
        Input::GetMouseButtonDown(0)) {
        CreateNewLine();
        if (engine::Object* p = pencil.get())
            p->SetActive(true);
        // The first distance is measured from the touch, not from the end of the previous stroke.
        m_prevPoint = PointerWorld(Input::mousePosition());
    }
    if (!currentLine)
        return;
    engine::Vector2 p = PointerWorld(Input::mousePosition());
    if (engine::Object* pic = pencil.get())
        pic->transform().SetPosition({p.x, p.y, pic->transform().position().z});
    float d = engine::Vector2::Distance(p, m_prevPoint);
    // The second test is written negated so that a NaN distance is refused as well.
    if (d <= POINT_MIN_OFFSET || !(d <= MAX_FILL_DISTANCE))
        return;
    // Counted as well: far from the origin a float step of POINT_MAX_OFFSET may not advance.
    constexpr int MAX_FILLS = static_cast<int>(MAX_FILL_DISTANCE / POINT_MAX_OFFSET) + 1;
    // Each turn steps 0.07 towards p. For a move of 0.2 points are added at 0.07 and 0.14, then p
    // itself after the remaining 0.06. The counter stops the loop after 572 turns.
    for (int fills = 0; d > POINT_MAX_OFFSET && fills < MAX_FILLS; ++fills) {
        engine::Vector2 q = m_prevPoint + (p - m_prevPoint).Normalized() * POINT_MAX_OFFSET;
        AddStrokePoint(q, CHAIN_FILL_POINTS);
        d = engine::Vector2::Distance(p, q);
        m_prevPoint = q;
    }
    AddStrokePoint(p, CHAIN_POINTS);
    m_prevPoint = p;
    GameSounds::PencilStroke();
}

void LineFactory::AddStrokePoint(engine::Vector2 x, int limit) {
    Line* line = currentLine.get();
    if (!line)
        return;
    if (line->LineCount() >= limit) {
        // A line of 49 points that takes two filled points reaches 51, under the fill limit of
        // 200; the sampled point that follows has the limit 50 and starts a new line.
        RelaseCurrentLine(true);
        CreateNewLine();
        line = currentLine.get();
        if (!line)
            return;
        // The new line repeats the old one's last point, so no gap opens between them. This needs
        // callers to update m_prevPoint after this call, not before.
        line->AddPoint(m_prevPoint);
    }
    line->AddPoint(x);
}

void LineFactory::Erase() {
    using engine::Input;
    engine::Object* e = eraser.get();
    if (!Input::IsPointerOverUI() && Input::GetMouseButtonDown(0) && e)
        e->SetActive(true);
    // The position follows the pointer while the eraser is shown, even when the finger moves over
    // the UI; only the press that shows it must be off the UI.
    if (e && e->activeSelf()) {
        engine::Vector2 p = PointerWorld(Input::mousePosition());
        e->transform().SetPosition({p.x, p.y, e->transform().position().z});
    }
}
