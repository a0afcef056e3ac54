// The save records: the input is the decrypted text of a stored "GameData" record (and, as
// plain JSON, of "EtcUserInfo"). Parsing, the repair a load makes, the exported text and the
// import must never crash, and what is stored afterwards must read back.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/services/Preferences.h"
#include "game/save/AES256Cipher.h"
#include "game/save/UserData.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* SAVE_PASS = "fuzz-save-pass-0123456789abcdefg";    // 32 bytes
constexpr const char* EXPORT_PASS = "fuzz-export-pass-0123456789abcde";  // 32 bytes

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string text(fuzz::Text(data, size));

    // The parsers alone: an accepted record writes a text that parses to the same record.
    if (auto parsed = ParseUserData(text))
        fuzz::Require(ParseUserData(ToJsonText(*parsed)) == parsed, "progress round trip");
    if (auto parsed = ParseUserEtcInfo(text))
        fuzz::Require(ParseUserEtcInfo(ToJsonText(*parsed)) == parsed, "settings round trip");

    engine::Settings::Set(UserDataManager::SAVE_PASS_PHRASE, SAVE_PASS);
    engine::Settings::Set(UserDataManager::EXPORT_PASS_PHRASE, EXPORT_PASS);
    auto owned = std::make_unique<fuzz::MemoryPreferences>();
    fuzz::MemoryPreferences& store = *owned;
    store.values[UserDataManager::GAME_DATA_KEY] = AES256Cipher::AES_encrypt(text, SAVE_PASS);
    store.values[UserDataManager::ETC_USER_INFO_KEY] = text;
    engine::Preferences::SetCurrent(std::move(owned));
    {
        engine::Scene scene;
        ConfigData& config = DataManager::instance()->configData;
        config.InitGold = 500;
        config.DefaultCharacter = 2;
        config.DefaultPen = 3;
        UserDataManager& m = *UserDataManager::instance();
        int completes = 0;
        m.Load([&] { ++completes; });
        fuzz::Require(completes == 1, "a load completes once");
        // Whatever was stored, what the load wrote back is a readable record.
        auto stored =
            AES256Cipher::AES_decrypt(store.values[UserDataManager::GAME_DATA_KEY], SAVE_PASS);
        fuzz::Require(stored && ParseUserData(*stored), "the stored progress reads back");
        m.AddGold(1);
        m.AddStageStar(3, 2);
        fuzz::Require(!m.GetUserCharacterNoList().empty() && !m.GetUserPenList().empty(),
                      "the repair gives the first character and pen");
        const std::string exported = m.GetUserInfoSaveData();
        fuzz::Require(UserDataManager::DecodeUserInfoSaveData(exported).has_value(),
                      "an exported text imports");
        // The input as an exported text: refused or imported, never half of either.
        const UserData before = m.GetUserData();
        if (!m.SetUserInfoSaveData(AES256Cipher::AES_encrypt(text, EXPORT_PASS)))
            fuzz::Require(m.GetUserData() == before, "a refused import changes nothing");
        m.SetUserInfoSaveData(text);
    }
    engine::Preferences::SetCurrent(nullptr);
    return 0;
}
