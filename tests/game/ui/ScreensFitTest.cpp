// Every screen and popup of the layout fits the safe area of three screen shapes (a 9:16 phone, a
// tall phone with a notch, a tablet), and every one-line text fits its box.
#include "tests/game/ui/ScreensKit.h"

#include <cmath>

#include "engine/ui/Graphic.h"

namespace screens_test {
namespace {

struct Shape {
    const char* name;
    int width;
    int height;
    std::optional<engine::ScreenRect> safe;
    bool tablet;
};

class ScreensFit : public ScreensTest {
  protected:
    // Every graphic shown under the screens and the popups, against the safe area in canvas
    // units. Returns one line per problem.
    std::vector<std::string> Problems(const std::string& what) {
        std::vector<std::string> out;
        engine::ui::Canvas* c = canvas();
        engine::ui::UiSystem::ArrangeLayouts(*scene);
        const engine::ui::UiRect safe = c->SafeAreaRect();
        const float slack = 0.5f;
        for (const char* top : {"SafeArea", "Popups"}) {
            engine::Object* root = Find(top);
            if (!root)
                continue;
            for (auto* g : root->GetComponentsInChildren<engine::ui::Graphic>()) {
                auto* r = g->rectTransform();
                if (!r)
                    continue;
                engine::ui::UiRect box = r->CanvasRect();
                const std::string path = what + ": " + g->object().name;
                // Scrolled lists run past their viewport; the viewport's mask is checked itself.
                bool masked = false;
                for (engine::Transform* up = g->object().transform().parent(); up && !masked;
                     up = up->parent())
                    masked = up->object().GetComponent<engine::ui::Mask>() != nullptr &&
                             &up->object() != &g->object();
                if (!masked &&
                    (box.x < safe.x - slack || box.y < safe.y - slack ||
                     box.xMax() > safe.xMax() + slack || box.yMax() > safe.yMax() + slack))
                    out.push_back(path + " leaves the safe area");
                auto* text = dynamic_cast<engine::ui::Text*>(g);
                // preferredWidth measures at fontSize, or at maxSize under best fit; scaled to
                // the size shown it is a few per cent off (glyph widths round to pixels).
                const float measured =
                    text ? (text->bestFit ? text->maxSize : text->fontSize) : 1.0f;
                if (text && !text->wrap && !text->text.empty() &&
                    text->preferredWidth() * (text->shownFontSize() / measured) >
                        r->size().x * 1.05f + 1.0f)
                    out.push_back(path + " '" + text->text + "' is wider than its box (" +
                                  std::to_string(text->preferredWidth()) + " at " +
                                  std::to_string(text->shownFontSize()) + " in " +
                                  std::to_string(r->size().x) + ")");
                if (text && text->wrap && !text->text.empty() &&
                    text->preferredHeight() > r->size().y * 1.05f + 1.0f)
                    out.push_back(path + " '" + text->text + "' is taller than its box");
            }
        }
        return out;
    }
};

TEST_F(ScreensFit, EveryScreenAndPopupFitsThreeScreenShapes) {
    const Shape shapes[] = {
        {"900x1600", 900, 1600, std::nullopt, false},
        {"1080x2340 notch", 1080, 2340, engine::ScreenRect{0, 100, 1080, 2140}, false},
        {"1536x2048 tablet", 1536, 2048, std::nullopt, true},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        StartGame(shape.width, shape.height, shape.safe, shape.tablet);
        EnterLobby(2, 123456789);  // long numbers too
        std::vector<std::string> problems = Problems("lobby");
        ui->ClosePopup();  // the first shop opening of a player rich enough
        Tap(START);
        ASSERT_EQ(ui->root, UIRoot::inGame);
        ui->SetCountdown(true);
        ui->SetCountdown(3);
        auto more = Problems("in-game");
        problems.insert(problems.end(), more.begin(), more.end());
        for (UIPopup popup : {UIPopup::StageComplete, UIPopup::StageStepClear, UIPopup::StageFail,
                              UIPopup::StageFailAdRetry}) {
            ui->StageResult(popup, 123456, 7);
            more = Problems(std::string(EnumName(popup)));
            problems.insert(problems.end(), more.begin(), more.end());
        }
        ui->ClosePopup();
        for (UIPopup popup : {UIPopup::StagePause, UIPopup::Loading, UIPopup::InternetError,
                              UIPopup::TutorialFail, UIPopup::BookUnlockError}) {
            ui->SetPopup(popup);
            more = Problems(std::string(EnumName(popup)));
            problems.insert(problems.end(), more.begin(), more.end());
            ui->ClosePopup();
        }
        // The shops, the stage lists, the objectives and the settings, with every state of an
        // entry shown somewhere: owned, selected and locked skins and pens, started, open,
        // locked and still-to-come books, cleared, playable and locked levels.
        save->AddNewPen(3);
        save->AddStageStar(1, 3);
        save->AddStageStar(2, 1);
        for (auto [popup, parameters] :
             std::vector<std::pair<UIPopup, std::vector<int>>>{{UIPopup::CharacterSkin, {}},
                                                               {UIPopup::CharacterGet, {4}},
                                                               {UIPopup::Pen, {}},
                                                               {UIPopup::PenGet, {7}},
                                                               {UIPopup::StageGroup, {}},
                                                               {UIPopup::Stage, {1}},
                                                               {UIPopup::Objective, {}},
                                                               {UIPopup::Option, {}}}) {
            ui->SetPopup(popup, parameters);
            ASSERT_TRUE(ui->IsOpenPopup(popup)) << EnumName(popup);
            more = Problems(std::string(EnumName(popup)));
            problems.insert(problems.end(), more.begin(), more.end());
            ui->ClosePopup();
        }
        ui->SetPopup(UIPopup::Earning, {987654});
        more = Problems("Earning");
        problems.insert(problems.end(), more.begin(), more.end());
        ui->ClosePopup();
        scene->time.timeScale = 1.0f;
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        TearDown();
    }
}

}  // namespace
}  // namespace screens_test
