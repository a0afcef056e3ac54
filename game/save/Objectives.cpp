/*
 * Joins the objective table with the save data. Progress measures one kind of objective, StateOf
 * combines that with the claimed and skipped lists, and All does so for the whole table; the
 * states are worked out afresh on every call and nothing is cached here. Shown and AnyClaimable
 * pick from those states, while Claim, ClaimAll and Skip check them first and leave the actual
 * change to UserDataManager.
 */
#include "game/save/Objectives.h"

#include <algorithm>

#include "game/save/UserDataManager.h"

namespace objectives {

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

State StateOf(const ObjectiveRow& row, const UserDataManager& save) {
    const UserData& d = save.GetUserData();
    State s;
    s.row = row;
    // Capped for display: 5 cleared stages against a target of 3 give 3. The cap never hides
    // success, because a capped value equals the target and the test below still passes.
    s.current = std::min(Progress(row.kind, save), row.target);
    s.reached = s.current >= row.target;
    s.claimed = Contains(d.objectiveClaimList, row.no);
    s.skipped = Contains(d.objectiveSkipList, row.no);
    return s;
}

}  // namespace

int Progress(ObjectiveKind kind, const UserDataManager& save) {
    const UserData& d = save.GetUserData();
    switch (kind) {
        case ObjectiveKind::StageClear:
            // A stage counts as cleared with at least one star, so a star list of 3, 0, 1 gives 2.
            return static_cast<int>(std::count_if(d.stageStarList.begin(), d.stageStarList.end(),
                                                  [](int stars) { return stars > 0; }));
        case ObjectiveKind::Star:
            return d.star;
        case ObjectiveKind::Skin:
            return static_cast<int>(d.characterList.size());
        case ObjectiveKind::Pen:
            return static_cast<int>(d.penList.size());
        case ObjectiveKind::Video:
            return d.videoCount;
    }
    // Reached only for a kind outside the enumerators above, which then shows no progress.
    return 0;
}

std::string Text(const ObjectiveRow& row) {
    const std::string n = std::to_string(row.target);
    const bool one = row.target == 1;
    switch (row.kind) {
        case ObjectiveKind::StageClear:
            return "Clear " + n + (one ? " stage" : " stages");
        case ObjectiveKind::Star:
            return "Collect " + n + (one ? " star" : " stars");
        case ObjectiveKind::Skin:
            return "Own " + n + (one ? " skin" : " skins");
        case ObjectiveKind::Pen:
            return "Own " + n + (one ? " pen" : " pens");
        case ObjectiveKind::Video:
            return "Watch " + n + (one ? " video" : " videos");
    }
    return {};
}

std::vector<State> All(const DataManager& tables, const UserDataManager& save) {
    std::vector<State> out;
    for (const ObjectiveRow& row : tables.objectiveList)
        out.push_back(StateOf(row, save));
    return out;
}

std::vector<State> Shown(const DataManager& tables, const UserDataManager& save, std::size_t rows) {
    const UserData& d = save.GetUserData();
    std::vector<State> all = All(tables, save);
    std::vector<State> out;
    // Three passes fill the same list until it holds `rows` entries. With objectives 1 to 4, 1
    // claimed, 2 skipped and 3 rows, this pass gives 3 and 4, the next adds 2, and the claimed 1
    // finds no room.
    for (const State& s : all)
        if (!s.claimed && !s.skipped && out.size() < rows)
            out.push_back(s);
    // The outer loop runs over the skip list, not the table, to keep the order of skipping. A
    // number with no row in the table matches no state and adds nothing.
    for (int no : d.objectiveSkipList)
        for (const State& s : all)
            if (s.row.no == no && !s.claimed && out.size() < rows)
                out.push_back(s);
    // Walked from the back, so the latest entries of the claim list come first.
    for (auto it = d.objectiveClaimList.rbegin(); it != d.objectiveClaimList.rend(); ++it)
        for (const State& s : all)
            if (s.row.no == *it && out.size() < rows)
                out.push_back(s);
    return out;
}

bool AnyClaimable(const DataManager& tables, const UserDataManager& save) {
    // Skipping does not matter here: a skipped objective that is reached can still be claimed.
    for (const State& s : All(tables, save))
        if (s.reached && !s.claimed)
            return true;
    return false;
}

bool Claim(const DataManager& tables, UserDataManager& save, int no) {
    const ObjectiveRow* row = tables.GetObjectiveInfo(no);
    if (!row)
        return false;
    State s = StateOf(*row, save);
    if (!s.reached || s.claimed)
        return false;
    return save.ClaimObjective(no, row->reward);
}

int ClaimAll(const DataManager& tables, UserDataManager& save) {
    int paid = 0;
    // Has to be open before the first claim and stay alive through the loop, so that the claims
    // share one save.
    UserDataManager::ClearBatch batch(&save);
    // All returns finished copies before the first claim is made, so the loop does not read lists
    // that ClaimObjective is changing. A reward is added to the total only when ClaimObjective
    // reports success.
    for (const State& s : All(tables, save))
        if (s.reached && !s.claimed && save.ClaimObjective(s.row.no, s.row.reward))
            paid += s.row.reward;
    return paid;
}

bool Skip(const DataManager& tables, UserDataManager& save, int no) {
    const ObjectiveRow* row = tables.GetObjectiveInfo(no);
    if (!row || StateOf(*row, save).claimed)
        return false;
    save.SkipObjective(no);
    return true;
}

}  // namespace objectives
