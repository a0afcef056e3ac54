#pragma once

#include <string>
#include <vector>

#include "game/tables/DataManager.h"

class UserDataManager;

// The player's objectives: the rows of Table_Objective, their progress read from the save data,
// and what is claimed (each objective pays its gold once) or skipped (put back behind the
// others). The claimed and skipped objectives are kept in the progress record.
namespace objectives {

struct State {
    ObjectiveRow row;
    int current = 0;  // the save data's count, at most the target
    bool reached = false;
    bool claimed = false;
    bool skipped = false;
};

// What the objective counts, from the save data.
int Progress(ObjectiveKind kind, const UserDataManager& save);
// The objective as players read it ("Clear 3 stages").
std::string Text(const ObjectiveRow& row);

// Every objective of the table, in table order.
std::vector<State> All(const DataManager& tables, const UserDataManager& save);
// The objectives to show in `rows` rows: those not claimed, the skipped ones behind the others
// (in the order they were skipped); when fewer are left, the last claimed ones fill the rest.
std::vector<State> Shown(const DataManager& tables, const UserDataManager& save, std::size_t rows);
// Whether some objective is reached and not claimed yet (the lobby button's red dot).
bool AnyClaimable(const DataManager& tables, const UserDataManager& save);

// Pays a reached, unclaimed objective's gold and records the claim, in one save. False, changing
// nothing, for an objective that is not in the table, not reached or already claimed.
bool Claim(const DataManager& tables, UserDataManager& save, int no);
// Claims every claimable objective in one save; the gold paid (0 when none was).
int ClaimAll(const DataManager& tables, UserDataManager& save);
// Puts an unclaimed objective behind the others. False for one not in the table or claimed.
bool Skip(const DataManager& tables, UserDataManager& save, int no);

}  // namespace objectives
