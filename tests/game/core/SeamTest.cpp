#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/characters/StageBooks.h"
#include "game/core/GameFlow.h"
#include "game/core/GameHost.h"
#include "game/core/ScreenHost.h"
#include "game/core/Seam.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"

// The layers below the game controller find it only through the seams it installs: a lookup
// that may create finds or makes the controller exactly as the controller's own lookup does, one
// that may not creates nothing, and every seam leads to the one controller (or screens' manager).
TEST(Seams, TheWorldAndTheScreensReachTheOneControllerThroughTheirSeams) {
    engine::Scene scene;
    InstallGameSeams();
    EXPECT_EQ(Seam<StageBooks>::Existing(), nullptr) << "nothing made yet";
    EXPECT_EQ(Seam<GameHost>::Existing(), nullptr);
    EXPECT_TRUE(scene.roots().empty()) << "asking what exists creates nothing";

    StageBooks* books = Seam<StageBooks>::Get();
    ASSERT_NE(books, nullptr) << "the world's lookup makes the controller, as its own does";
    GameManager* game = GameManager::instance();
    EXPECT_EQ(books, static_cast<StageBooks*>(game));
    EXPECT_EQ(Seam<GameFlow>::Get(), static_cast<GameFlow*>(game));
    EXPECT_EQ(Seam<GameHost>::Existing(), static_cast<GameHost*>(game));
    EXPECT_EQ(Seam<StageBooks>::Get(), books) << "one controller, however often asked";

    // A report through the seam lands in the controller's books.
    books->SetAddCreateCount(3);
    EXPECT_EQ(game->m_createCount, 3);

    EXPECT_EQ(Seam<ScreenHost>::Existing(), nullptr);
    ScreenHost* screens = Seam<ScreenHost>::Get();
    EXPECT_EQ(screens, static_cast<ScreenHost*>(UIManager::instance()));
}

// Until the flow installs them, the seams lead nowhere: a piece tested alone sees "no game".
TEST(Seams, AnUninstalledSeamGivesNothing) {
    engine::Scene scene;
    Seam<StageBooks>::Uninstall();
    EXPECT_EQ(Seam<StageBooks>::Get(), nullptr);
    EXPECT_EQ(Seam<StageBooks>::Existing(), nullptr);
    EXPECT_TRUE(scene.roots().empty());
    InstallGameSeams();  // as the other tests expect to find them
}
