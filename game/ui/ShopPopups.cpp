/*
 * Sells and selects characters and pens. A shop popup collects the offered types in shop order and
 * gives one to each entry, together with a callback to its own Refresh; the entry then shows
 * itself as locked, owned or selected. Characters cost gold or a video, while pens come from a
 * paid roulette that runs as a routine. A purchase is saved before its announcement popup opens,
 * and closing that popup opens the shop again. Each shop remembers the selection it opened with
 * and updates the game on closing only when it differs.
 */
#include "game/ui/ShopPopups.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AppEventLog.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameFlow.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/drawing/LineFactory.h"
#include "game/drawing/PenManager.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiHelpers.h"

namespace {

using ui_helpers::Clear;
using ui_helpers::SetText;
using ui_helpers::Show;
using ui_helpers::Wire;

void PlayCharacter(const engine::Ref<engine::SpriteAnimator>& animator, int type,
                   const char* clip) {
    engine::SpriteAnimator* a = animator.get();
    CharacterManager* characters = CharacterManager::instance();
    if (!a || !characters)
        return;
    auto library = characters->GetSpriteAnimation(static_cast<CharacterType>(type));
    if (!library)
        return;
    // The clips name sprites of the character's own sheet, which has the library's name.
    const auto i = static_cast<std::size_t>(type);
    // The cast turns a negative type into a huge index, so this one comparison rejects both ends
    // of the range.
    if (i < characters->animationList.size())
        if (auto* image = a->GetComponent<engine::ui::Image>()) {
            const std::string& path = characters->animationList[i];
            // A path such as "Some/Folder/Hero" gives "Hero" and so the sheet
            // "Image/Characters/Hero.json". A path without a slash is used whole, since npos + 1
            // wraps to 0. If the sheet cannot be found, the image keeps the one it has.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (auto atlas = engine::SpriteAtlas::Get("Image/Characters/" + name + ".json"))
                image->SetAtlas(std::move(atlas));
        }
    a->SetLibrary(std::move(library));
    a->Play(clip);
}

void ShowPen(const engine::Ref<engine::ui::Image>& image, int type) {
    engine::ui::Image* i = image.get();
    PenManager* pens = PenManager::instance();
    if (!i || !pens)
        return;
    // When there is no sprite the image is left as it was, which is why Item_Pen::SetItem hides it
    // beforehand. The native size is taken last because it depends on the sprite just set.
    if (auto sprite = pens->GetPenUISprite(static_cast<PenType>(type))) {
        i->SetAtlas(sprite->atlas);
        i->SetSpriteByName(sprite->name);
        i->SetNativeSize();
        i->object().SetActive(true);
    }
}

// The offered entries of a catalogue, in shop order: the types whose row has shopNo >= 0 and
// passes `keep`.
template <typename Info, typename Keep>
std::vector<int> Offered(int count, Info info, Keep keep) {
    std::vector<std::pair<int, int>> found;  // (shopNo, type)
    for (int type = 0; type < count; ++type) {
        const auto* row = info(type);
        if (row && row->shopNo >= 0 && keep(*row))
            found.emplace_back(row->shopNo, type);
    }
    // Pairs sort by shopNo first and by type on a tie. If types 0, 1 and 2 have shopNo 2, -1 and
    // 0, the pairs (2, 0) and (0, 2) are kept and the result is 2, 0.
    std::sort(found.begin(), found.end());
    std::vector<int> types;
    for (const auto& [shopNo, type] : found)
        types.push_back(type);
    return types;
}

// Null when the tables are not there or have no such row; callers check for it. The int parameter
// lets Offered call it directly as its row lookup, as it does PenInfo.
const CharacterData* CharacterInfo(int type) {
    DataManager* tables = DataManager::instance();
    return tables ? tables->GetCharacterInfo(static_cast<CharacterType>(type)) : nullptr;
}

const PenData* PenInfo(int type) {
    DataManager* tables = DataManager::instance();
    return tables ? tables->GetPenInfo(static_cast<PenType>(type)) : nullptr;
}

// A bought or won character: owned and selected before anything is shown, then announced.
void GrantCharacter(int type) {
    UserDataManager* save = UserDataManager::instance();
    UIManager* ui = UIManager::instance();
    if (!save || !ui)
        return;
    save->AddNewCharacter(type);
    save->SetSelectCharacter(type);
    GameSounds::Purchase();
    // The shop makes way for the announcement, and Popup_GetCharacter::Close opens it again, now
    // with the new character selected.
    ui->ClosePopup(UIPopup::CharacterSkin);
    ui->SetPopup(UIPopup::CharacterGet, {type});
}

void Announce(const char* event, int type, const std::string& name) {
    if (AppEventLog* log = AppEventLog::instance())
        log->LogEvent(event, std::nullopt, {{"Index", std::to_string(type)}, {"Name", name}});
}

}  // namespace

// ---- Entries

void Item_Shop::SetItem(int itemIndex, std::function<void()> callback) {
    index = itemIndex;
    refresh = std::move(callback);
    // Every state marker starts hidden, so a subclass calls this first and then shows just the one
    // that applies. It also sets index, which the subclass reads right after.
    Show(lockObject, false);
    Show(unlockObject, false);
    Show(selectedObject, false);
    Show(rouletteObject, false);
}

void Item_Shop::SetRoulette(int shown) {
    // Only an entry whose lock is showing takes part in the roulette, so owned entries never light
    // up. Among the locked ones, the entry whose index equals the shown type is lit and the rest
    // go dark.
    engine::Object* lock = lockObject.get();
    if (!lock || !lock->activeSelf())
        return;
    Show(rouletteObject, shown == index);
}

void Item_CharacterSkin::SetItem(int itemIndex, std::function<void()> callback) {
    Item_Shop::SetItem(itemIndex, std::move(callback));
    // Refresh sets up the same entry again and again, possibly for another character, so its
    // buttons are cleared before one of them is wired below.
    Clear(goldBuyButton);
    Clear(adsBuyButton);
    Clear(button);
    Show(goldBuyButton, false);
    Show(adsBuyButton, false);

    const CharacterData* row = CharacterInfo(index);
    UserDataManager* save = UserDataManager::instance();
    Show(premium, row && row->premium);
    if (!save)
        return;
    // An owned character needs no price: it gets the select button and returns before either buy
    // button is shown.
    if (save->IsGetCharacter(index)) {
        PlayCharacter(animator, index, "Finish");
        Show(index == save->GetSelectCharacter() ? selectedObject : unlockObject, true);
        Wire(button, [this] { Select(); });
        return;
    }
    PlayCharacter(animator, index, "Run_135");
    Show(lockObject, true);
    // The sign of the price picks the way to buy: 500 shows the gold button with 500, 0 still goes
    // through gold, and -1 offers the video. A missing row counts as -1.
    const int cost = row ? row->price : -1;
    if (cost < 0) {
        Wire(adsBuyButton, [this] { BuyWithVideo(); });
        Show(adsBuyButton, true);
    } else {
        SetText(price, cost);
        Wire(goldBuyButton, [this] { BuyWithGold(); });
        Show(goldBuyButton, true);
    }
}

void Item_CharacterSkin::Select() {
    if (roulette)
        return;
    if (UserDataManager* save = UserDataManager::instance())
        save->SetSelectCharacter(index);
    // The popup's Refresh sets up all entries again, which moves the selected marker from the old
    // entry to this one.
    if (refresh)
        refresh();
}

void Item_CharacterSkin::BuyWithGold() {
    const CharacterData* row = CharacterInfo(index);
    UserDataManager* save = UserDataManager::instance();
    // UseGold comes last in the chain, so gold is spent only once the row, its price and the save
    // have passed. If it returns false, nothing is granted.
    if (!row || row->price < 0 || !save || !save->UseGold(row->price))
        return;
    GrantCharacter(index);
}

void Item_CharacterSkin::BuyWithVideo() {
    UIManager* ui = UIManager::instance();
    if (!ui)
        return;
    ui->SetPopup(UIPopup::Loading);
    // The type is copied into the callback, which therefore does not depend on this entry still
    // existing or still showing the same character when the video ends.
    const int type = index;
    ui->ShowRewardVideo(AdsType::Character, [type](int result) {
        UIManager* u = UIManager::instance();
        if (!u)
            return;
        u->ClosePopup(UIPopup::Loading);
        // Result 1 grants the character. Otherwise the shop stays open for another try, unless the
        // internet error popup is up, in which case the shop is closed.
        if (result == 1)
            GrantCharacter(type);
        else if (u->IsOpenPopup(UIPopup::InternetError))
            u->ClosePopup(UIPopup::CharacterSkin);
    });
}

void Item_Pen::SetItem(int itemIndex, std::function<void()> callback) {
    Item_Shop::SetItem(itemIndex, std::move(callback));
    Clear(button);
    Show(penImage, false);
    UserDataManager* save = UserDataManager::instance();
    if (!save)
        return;
    // A locked pen shows only its lock: the picture stays hidden and no button is wired, because
    // pens are won through the roulette and not bought singly.
    if (!save->IsGetPen(index)) {
        Show(lockObject, true);
        return;
    }
    ShowPen(penImage, index);
    Show(index == save->GetSelectPen() ? selectedObject : unlockObject, true);
    Wire(button, [this] {
        if (roulette)
            return;
        if (UserDataManager* s = UserDataManager::instance())
            s->SetSelectPen(index);
        if (refresh)
            refresh();
    });
}

// ---- The character shop

void Popup_Skin::Setup() {
    popupType = UIPopup::CharacterSkin;
    Popup::Setup();
    Wire(peopleButton, [this] {
        category = Category::people;
        Refresh();
    });
    Wire(petButton, [this] {
        category = Category::pet;
        Refresh();
    });
}

void Popup_Skin::OpenPopup(const std::vector<int>&) {
    if (UserDataManager* save = UserDataManager::instance())
        openSeletedIndex = save->GetSelectCharacter();
    Refresh();
}

void Popup_Skin::Refresh() {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    if (engine::ui::Button* b = peopleButton.get())
        if (auto* image = b->GetComponent<engine::ui::Image>())
            image->color = category == Category::people ? selectColor : grey;
    if (engine::ui::Button* b = petButton.get())
        if (auto* image = b->GetComponent<engine::ui::Image>())
            image->color = category == Category::pet ? selectColor : grey;

    // The table's shopCategory is compared with the numeric value of Category, so reordering that
    // enum would move characters to the wrong tab.
    const int wanted = static_cast<int>(category);
    const std::vector<int> types =
        Offered(EnumCount<CharacterType>(), CharacterInfo,
                [wanted](const CharacterData& row) { return row.shopCategory == wanted; });
    // All entries are hidden first, so those beyond the number of offered types stay hidden: with
    // 3 types and 8 entries, the last 5 do not show.
    for (const auto& entry : item_CharacterSkins)
        Show(entry, false);
    for (std::size_t k = 0; k < types.size() && k < item_CharacterSkins.size(); ++k) {
        if (Item_CharacterSkin* entry = item_CharacterSkins[k].get()) {
            entry->SetItem(types[k], [this] { Refresh(); });
            entry->object().SetActive(true);
        }
    }
}

void Popup_Skin::Close() {
    Popup::Close();
    UserDataManager* save = UserDataManager::instance();
    // The lobby is rebuilt only for a changed selection. After a purchase the reopened shop has
    // already noted the new character, and Popup_GetCharacter::Close has made the same InLobby
    // call.
    if (save && save->GetSelectCharacter() != openSeletedIndex)
        if (GameFlow* game = Seam<GameFlow>::Get())
            game->InLobby(false, true, false);
}

// ---- The pen shop and its roulette

void Popup_Pen::Setup() {
    popupType = UIPopup::Pen;
    Popup::Setup();
    Wire(buttonRandomBuy, [this] { StartRoulette(); });
    if (DataManager* tables = DataManager::instance())
        SetText(textCost, tables->PenRoulette());
}

void Popup_Pen::OpenPopup(const std::vector<int>&) {
    if (UserDataManager* save = UserDataManager::instance())
        openSeletedIndex = save->GetSelectPen();
    Refresh();
}

void Popup_Pen::Refresh() {
    const std::vector<int> types =
        Offered(EnumCount<PenType>(), PenInfo, [](const PenData&) { return true; });
    for (const auto& entry : item_Pens)
        Show(entry, false);
    for (std::size_t k = 0; k < types.size() && k < item_Pens.size(); ++k) {
        if (Item_Pen* entry = item_Pens[k].get()) {
            entry->SetItem(types[k], [this] { Refresh(); });
            entry->object().SetActive(true);
        }
    }
}

void Popup_Pen::SetRoulette(bool enable) {
    // While this flag is set, Close and StartRoulette return at once. The entries are told as
    // well, since their select handlers test a flag of their own.
    roulette = enable;
    for (const auto& entry : item_Pens)
        if (Item_Pen* e = entry.get())
            e->Roulette(enable);
}

void Popup_Pen::Close() {
    if (roulette)
        return;
    Popup::Close();
    UserDataManager* save = UserDataManager::instance();
    // An unchanged pen needs no further work; a changed one has to reach the drawn lines, the
    // pencil in the UI and the running game.
    if (!save || save->GetSelectPen() == openSeletedIndex)
        return;
    if (LineFactory* lines = LineFactory::instance())
        lines->RefreshPencil();
    if (UIManager* ui = UIManager::instance())
        ui->RefreshUIPencil();
    if (GameFlow* game = Seam<GameFlow>::Get())
        game->PenChange();
}

void Popup_Pen::StartRoulette() {
    if (roulette)
        return;
    rouletteHandle = StartRoutine(RandomRoulette());
}

void Popup_Pen::OnDisable() {
    // Stops a spin that is cut short and clears the flag, which would otherwise keep the popup
    // from closing or spinning next time.
    StopRoutine(rouletteHandle);
    SetRoulette(false);
}

int Popup_Pen::Draw(int count) {
    if (count <= 1)
        return 0;
    // The random hook, when set, replaces the global generator. The clamp keeps its result usable
    // as an index: with a count of 4, a 7 becomes 3.
    const int r = random ? random(count) : engine::Random::Global().Range(0, count);
    return std::clamp(r, 0, count - 1);
}

void Popup_Pen::Highlight(int shown) {
    // The history is cleared when a spin begins and ends with the winning pen once the spin
    // completes.
    shownHistory.push_back(shown);
    for (const auto& entry : item_Pens)
        if (Item_Pen* e = entry.get())
            e->SetRoulette(shown);
}

engine::Routine Popup_Pen::RandomRoulette() {
    SetRoulette(true);
    shownHistory.clear();
    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    std::vector<int> remain;
    if (save)
        for (int type = 0; type < EnumCount<PenType>(); ++type) {
            const PenData* row = PenInfo(type);
            if (row && row->shopNo >= 0 && !save->IsGetPen(type))
                remain.push_back(type);
        }
    // UseGold is evaluated last, so a player who already owns every offered pen is not charged.
    // Each failure ends the spin by releasing the flag and the handle.
    if (remain.empty() || !tables || !save->UseGold(tables->PenRoulette())) {
        SetRoulette(false);
        rouletteHandle = {};
        co_return;
    }
    const int count = static_cast<int>(remain.size());
    // The prize is drawn and saved before the first wait; the lights that follow are only show. A
    // spin stopped halfway by OnDisable therefore still leaves the player with the pen that was
    // paid for.
    const int won = remain[static_cast<std::size_t>(Draw(count))];
    save->AddNewPen(won);

    // With a single pen left there is no other to jump to, and the search below for a different
    // one would never end, so the spin goes straight to the winner.
    if (count > 1) {
        int shown = remain[static_cast<std::size_t>(Draw(count))];
        // Each wait is a tenth longer than the last, from 0.005 seconds until it would reach 0.5.
        // That makes 49 highlights with waits of about 5.3 seconds in all, the longest near 0.49.
        float wait = 0.005f;
        for (;;) {
            Highlight(shown);
            GameSounds::RouletteTick();
            co_await engine::WaitSeconds(wait);
            wait *= 1.1f;
            int next = shown;
            // Draws again until the pen differs from the one now lit, so the light visibly moves
            // on every tick.
            while (next == shown)
                next = remain[static_cast<std::size_t>(Draw(count))];
            shown = next;
            if (wait >= 0.5f)
                break;
        }
    }
    Highlight(won);
    GameSounds::RouletteWin();
    co_await engine::WaitSeconds(0.6f);

    // OnDisable stops whatever this handle holds, so it is emptied before Close switches the popup
    // off from inside this very routine.
    rouletteHandle = {};
    if (UIManager* ui = UIManager::instance())
        ui->SetPopup(UIPopup::PenGet, {won});
    // The pen is selected before Close, which compares it with the selection noted on opening and
    // then refreshes the pencil.
    if (UserDataManager* s = UserDataManager::instance())
        s->SetSelectPen(won);
    // Must come before Close, which does nothing while the flag is set.
    SetRoulette(false);
    Close();
    SetRoulette(false);
}

// ---- Announcements

void Popup_GetCharacter::Setup() {
    popupType = UIPopup::CharacterGet;
    Popup::Setup();
}

void Popup_GetCharacter::OpenPopup(const std::vector<int>& parameters) {
    // Without a parameter this falls back to type 0. A type without a row shows and logs an empty
    // name.
    const int type = parameters.empty() ? 0 : parameters[0];
    PlayCharacter(animator, type, "Finish");
    const CharacterData* row = CharacterInfo(type);
    const std::string name = row ? row->name : std::string();
    SetText(characterName, name);
    Announce("ChracterShop", type, name);
}

void Popup_GetCharacter::Close() {
    Popup::Close();
    // The shop opens first and notes the new character as its starting selection, so the lobby
    // update is made here without any comparison.
    if (UIManager* ui = UIManager::instance())
        ui->SetPopup(UIPopup::CharacterSkin);
    if (GameFlow* game = Seam<GameFlow>::Get())
        game->InLobby(false, true, false);
}

void Popup_GetPen::Setup() {
    popupType = UIPopup::PenGet;
    Popup::Setup();
}

void Popup_GetPen::OpenPopup(const std::vector<int>& parameters) {
    const int type = parameters.empty() ? 0 : parameters[0];
    ShowPen(penImage, type);
    const PenData* row = PenInfo(type);
    const std::string name = row ? row->name : std::string();
    SetText(penName, name);
    Announce("PenShop", type, name);
}

void Popup_GetPen::Close() {
    Popup::Close();
    // Only the shop has to come back here, as Popup_Pen::Close has already passed the new pen on
    // to the game.
    if (UIManager* ui = UIManager::instance())
        ui->SetPopup(UIPopup::Pen);
}
