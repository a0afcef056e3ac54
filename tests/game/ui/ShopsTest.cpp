// The character shop, the pen shop with its roulette, and the two announcement popups, driven by
// taps on the game's own layout.
#include <fstream>
#include <sstream>

#include "engine/ui/Image.h"
#include "game/tables/DataManager.h"
#include "game/ui/ShopPopups.h"
#include "tests/game/ui/ScreensKit.h"

namespace screens_test {
namespace {

const std::string SKIN = "Popups/CharacterSkin";
const std::string SKIN_GRID = SKIN + "/Panel/Grid/Entry";
const std::string PEN = "Popups/Pen";
const std::string PEN_GRID = PEN + "/Panel/Grid/Entry";
const std::string RANDOM_BUY = PEN + "/Panel/RandomBuy";

class Shops : public ScreensTest {
  protected:
    void SetUp() override {
        StartGame();
        tables = DataManager::instance();
        ASSERT_NE(tables, nullptr);
    }

    // Owns every pen but the ones given.
    void OwnPensBut(std::initializer_list<int> locked) {
        for (int pen = 0; pen < EnumCount<PenType>(); ++pen)
            if (std::find(locked.begin(), locked.end(), pen) == locked.end())
                save->AddNewPen(pen);
    }

    Popup_Pen* penShop() const { return Get<Popup_Pen>(PEN); }
    Item_Pen* penEntry(int k) const { return Get<Item_Pen>(PEN_GRID + std::to_string(k)); }
    Item_CharacterSkin* skinEntry(int k) const {
        return Get<Item_CharacterSkin>(SKIN_GRID + std::to_string(k));
    }
    // The entry of the pen shop that shows that pen (the shop lists pens by shop number).
    std::string PenEntryOf(int pen) const {
        for (int k = 0; k < 8; ++k)
            if (penEntry(k) && penEntry(k)->index == pen)
                return PEN_GRID + std::to_string(k);
        return "<no entry of pen " + std::to_string(pen) + ">";
    }
    std::string Events() const {
        std::ifstream in(dir / "events.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    DataManager* tables = nullptr;
};

TEST_F(Shops, ASingleLockedPenIsTakenShownForAMomentAndAnnouncedWithoutARandomRun) {
    EnterLobby(5, 800);  // exactly the roulette price
    ASSERT_EQ(tables->PenRoulette(), 800);
    OwnPensBut({7});
    ui->SetPopup(UIPopup::Pen);
    Run(1);  // the lists are laid out
    EXPECT_EQ(TextOf(RANDOM_BUY + "/Cost"), "800");
    Tap(RANDOM_BUY);
    // Spent and owned before anything is shown.
    EXPECT_EQ(save->GetGold(), 0);
    EXPECT_TRUE(save->IsGetPen(7));
    EXPECT_EQ(penShop()->shownHistory, std::vector<int>{7});
    EXPECT_TRUE(Shown(PenEntryOf(7) + "/Highlight"));
    RunSeconds(0.4);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Pen));
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::PenGet));
    RunSeconds(0.3);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Pen));
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::PenGet));
    EXPECT_EQ(TextOf("Popups/PenGet/Panel/Name"), "Gold");
    EXPECT_EQ(save->GetSelectPen(), 7);
    EXPECT_FALSE(penShop()->roulette);
    EXPECT_NE(Events().find("PenShop"), std::string::npos) << Events();

    // OK reopens the shop with the pen owned and selected.
    Tap("Popups/PenGet/Panel/OkButton");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::Pen));
    EXPECT_TRUE(Shown(PenEntryOf(7) + "/Selected"));
    EXPECT_TRUE(Shown(PenEntryOf(7) + "/Pen"));
    EXPECT_FALSE(Shown(PenEntryOf(7) + "/Lock"));
    EXPECT_FALSE(Shown(PenEntryOf(0) + "/Selected"));
    // Nothing left to win: the button spends nothing.
    save->AddGold(5000);
    Tap(RANDOM_BUY);
    EXPECT_EQ(save->GetGold(), 5000);
    EXPECT_FALSE(penShop()->roulette);
}

TEST_F(Shops, TheRouletteOverTwoPensAlternatesAndLocksTheShopWhileItRuns) {
    EnterLobby(5, 2000);
    OwnPensBut({6, 7});
    ui->SetPopup(UIPopup::Pen);
    Run(1);  // the lists are laid out
    Tap(RANDOM_BUY);
    EXPECT_EQ(save->GetGold(), 1200);
    EXPECT_TRUE(save->IsGetPen(6) != save->IsGetPen(7)) << "exactly one of the two is won";
    const int won = save->IsGetPen(6) ? 6 : 7;
    RunSeconds(1.0);
    // While it runs, closing, selecting and buying again do nothing.
    Tap(PEN + "/Panel/CloseButton");
    Tap(PenEntryOf(2));
    Tap(RANDOM_BUY);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Pen));
    EXPECT_EQ(save->GetSelectPen(), 0);
    EXPECT_EQ(save->GetGold(), 1200);
    RunSeconds(6.5);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::PenGet));
    const std::vector<int>& shown = penShop()->shownHistory;
    ASSERT_EQ(shown.size(), 50u) << "49 random highlights and the won pen";
    for (std::size_t i = 0; i + 1 < 49; ++i)
        EXPECT_NE(shown[i], shown[i + 1]) << "highlights " << i << " and " << i + 1;
    EXPECT_EQ(shown.back(), won);
    EXPECT_EQ(save->GetSelectPen(), won);
}

TEST_F(Shops, ARouletteCutShortKeepsThePenAndFreesTheShop) {
    EnterLobby(5, 800);
    OwnPensBut({6, 7});
    ui->SetPopup(UIPopup::Pen);
    Run(1);  // the lists are laid out
    Tap(RANDOM_BUY);
    RunSeconds(1.0);
    ui->ClosePopup();  // every popup goes, the shop's own Close does not run
    RunSeconds(6.0);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::PenGet)) << "the roulette ended with its popup";
    EXPECT_EQ(save->GetGold(), 0);
    EXPECT_TRUE(save->IsGetPen(6) != save->IsGetPen(7));
    ui->SetPopup(UIPopup::Pen);
    Run(1);
    EXPECT_FALSE(penShop()->roulette);
    Tap(PEN + "/Panel/CloseButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Pen));
}

TEST_F(Shops, TheRouletteWithTooLittleGoldSpendsAndWinsNothing) {
    EnterLobby(5, 799);
    ui->SetPopup(UIPopup::Pen);
    Run(1);  // the lists are laid out
    const std::vector<int> before = save->GetUserPenList();
    Tap(RANDOM_BUY);
    EXPECT_EQ(save->GetGold(), 799);
    EXPECT_EQ(save->GetUserPenList(), before);
    EXPECT_FALSE(penShop()->roulette);
    Tap(PEN + "/Panel/CloseButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Pen));
}

TEST_F(Shops, ClosingThePenShopAfterPickingAnotherPenRepaintsThePencil) {
    EnterLobby(5, 0);
    save->AddNewPen(3);
    ui->SetPopup(UIPopup::Pen);
    Run(1);  // the lists are laid out
    Tap(PenEntryOf(3));
    EXPECT_EQ(save->GetSelectPen(), 3);
    EXPECT_TRUE(Shown(PenEntryOf(3) + "/Selected"));
    Tap(PEN + "/Panel/CloseButton");
    auto* pencil = Get<engine::ui::Image>("SafeArea/Tools/Pencil/Icon");
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(pencil->sprite, "UI_Pen_03");
}

TEST_F(Shops, SkinsAreBoughtWithGoldForFreeAtPriceZeroOrByVideoOnly) {
    tables->characterDictionary[CharacterType::stickMan].price = 0;
    EnterLobby(5, 50);
    ui->SetPopup(UIPopup::CharacterSkin);
    Run(1);  // the lists are laid out
    // People in shop order: human, stickMan, businessMan, pants, skeleton, boxman.
    ASSERT_EQ(skinEntry(1)->index, ToInt(CharacterType::stickMan));
    ASSERT_EQ(skinEntry(3)->index, ToInt(CharacterType::pants));
    EXPECT_TRUE(Shown(SKIN_GRID + "1/GoldBuy"));
    EXPECT_EQ(TextOf(SKIN_GRID + "1/GoldBuy/Price"), "0");
    // Price -1: only the video button.
    EXPECT_TRUE(Shown(SKIN_GRID + "3/VideoBuy"));
    EXPECT_FALSE(Shown(SKIN_GRID + "3/GoldBuy"));
    EXPECT_TRUE(Shown(SKIN_GRID + "3/Premium"));
    // Too dear: nothing happens.
    Tap(SKIN_GRID + "2/GoldBuy");
    EXPECT_FALSE(save->IsGetCharacter(ToInt(CharacterType::businessMan)));
    EXPECT_EQ(save->GetGold(), 50);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::CharacterSkin));

    Tap(SKIN_GRID + "1/GoldBuy");
    EXPECT_EQ(save->GetGold(), 50);
    EXPECT_TRUE(save->IsGetCharacter(ToInt(CharacterType::stickMan)));
    EXPECT_EQ(save->GetSelectCharacter(), ToInt(CharacterType::stickMan));
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::CharacterSkin));
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::CharacterGet));
    EXPECT_EQ(TextOf("Popups/CharacterGet/Panel/Name"), "Stick Man");
    EXPECT_NE(Events().find("ChracterShop"), std::string::npos) << Events();
    Tap("Popups/CharacterGet/Panel/OkButton");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::CharacterSkin));
    EXPECT_TRUE(Shown(SKIN_GRID + "1/Selected"));
    EXPECT_TRUE(Shown(SKIN_GRID + "0/Owned"));

    // The video: refused keeps the shop open and the skin locked; a reward gives it.
    Tap(SKIN_GRID + "3/VideoBuy");
    ASSERT_EQ(videoTypes.size(), 1u);
    EXPECT_EQ(videoTypes[0], AdsType::Character);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Loading));
    AnswerVideo(0);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Loading));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::CharacterSkin));
    EXPECT_FALSE(save->IsGetCharacter(ToInt(CharacterType::pants)));
    Tap(SKIN_GRID + "3/VideoBuy");
    AnswerVideo(1);
    EXPECT_TRUE(save->IsGetCharacter(ToInt(CharacterType::pants)));
    EXPECT_EQ(save->GetSelectCharacter(), ToInt(CharacterType::pants));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::CharacterGet));
    EXPECT_EQ(save->GetGold(), 50);
}

TEST_F(Shops, TheVideoOfflineClosesTheShopAndLeavesTheNoInternetPopup) {
    EnterLobby(5, 0);
    ui->SetPopup(UIPopup::CharacterSkin);
    Run(1);  // the lists are laid out
    Tap(SKIN_GRID + "3/VideoBuy");
    ui->SetPopup(UIPopup::InternetError);  // what the ad service does when offline
    AnswerVideo(-1);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::CharacterSkin));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::InternetError));
    EXPECT_FALSE(save->IsGetCharacter(ToInt(CharacterType::pants)));
}

TEST_F(Shops, TheTabSwitchReusesEntriesAndALockedPetHasNoSelectAction) {
    EnterLobby(5, 0);
    ui->SetPopup(UIPopup::CharacterSkin);
    Run(1);  // the lists are laid out
    auto* first = skinEntry(0);
    ASSERT_EQ(first->index, ToInt(CharacterType::human));
    EXPECT_GT(first->button->onClick.listenerCount(), 0);
    Tap(SKIN + "/Panel/PetTab");
    EXPECT_EQ(skinEntry(0), first);
    EXPECT_EQ(first->index, ToInt(CharacterType::penguin));
    EXPECT_EQ(skinEntry(1)->index, ToInt(CharacterType::corgi));
    EXPECT_FALSE(Shown(SKIN_GRID + "2")) << "two pets: the other entries are hidden";
    EXPECT_EQ(first->button->onClick.listenerCount(), 0);
    Tap(SKIN_GRID + "0");
    EXPECT_EQ(save->GetSelectCharacter(), 0);
    EXPECT_TRUE(Shown(SKIN_GRID + "0/Lock"));
    // The tab stays across openings.
    Tap(SKIN + "/Panel/CloseButton");
    ui->SetPopup(UIPopup::CharacterSkin);
    Run(1);  // the lists are laid out
    EXPECT_EQ(skinEntry(0)->index, ToInt(CharacterType::penguin));
}

TEST_F(Shops, ClosingTheSkinShopReloadsTheStageOnlyWhenTheSelectionChanged) {
    EnterLobby(5, 0);
    save->AddNewCharacter(ToInt(CharacterType::boxman));
    engine::Object* stage = game->m_stage.get();
    ui->SetPopup(UIPopup::CharacterSkin);
    Run(1);                // the lists are laid out
    Tap(SKIN_GRID + "0");  // the selected one again
    Tap(SKIN + "/Panel/CloseButton");
    Run(2);
    EXPECT_EQ(game->m_stage.get(), stage) << "same skin: the stage stays";

    ui->SetPopup(UIPopup::CharacterSkin);

    Run(1);  // the lists are laid out
    Tap(SKIN_GRID + "5");
    EXPECT_EQ(save->GetSelectCharacter(), ToInt(CharacterType::boxman));
    EXPECT_TRUE(Shown(SKIN_GRID + "5/Selected"));
    EXPECT_TRUE(Shown(SKIN_GRID + "0/Owned"));
    Tap(SKIN + "/Panel/CloseButton");
    Run(2);
    EXPECT_NE(game->m_stage.get(), stage) << "new skin: the stage is reloaded";
    EXPECT_EQ(ui->root, UIRoot::lobby);
    EXPECT_EQ(game->CurrentStageNo(), 5);
}

}  // namespace
}  // namespace screens_test
