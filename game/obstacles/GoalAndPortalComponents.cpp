/*
 * Ties the serialised names of goals, stairs, raised floors and portals to their C++ types, and
 * each field name to the member it fills. One function registers them all. The goal kinds share
 * one field helper, and those with more fields call it first and then add their own.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/obstacles/Portal.h"

namespace {

// T must have label, arrival and PassCount, declared or inherited. It is a template because the
// field list is typed by the concrete class.
template <typename T>
void GoalFields(engine::FieldList<T>& f) {
    f.Add("label", &T::label).Add("arrival", &T::arrival).Add("PassCount", &T::PassCount);
}

}  // namespace

void RegisterGoalAndPortalComponents(engine::ComponentRegistry& registry) {
    registry.Register<Goal>("Goal", GoalFields<Goal>);
    registry.Register<Goal_Pass>("Goal_Pass", GoalFields<Goal_Pass>);
    registry.Register<Goal_Stair>("Goal_Stair", [](engine::FieldList<Goal_Stair>& f) {
        GoalFields(f);
        f.Add("floorInOut", &Goal_Stair::floorInOut);
    });
    // A zombie goal kills the way one of the two hazards does; any other name is refused.
    registry.Register<Goal_Zombie>("Goal_Zombie", [](engine::FieldList<Goal_Zombie>& f) {
        GoalFields(f);
        // The name picks the enum value: "Thorn" stores ObstacleType::Thorn.
        f.AddEnum("setting", &Goal_Zombie::setting,
                  {{"SandMonster", ObstacleType::SandMonster}, {"Thorn", ObstacleType::Thorn}});
    });

    registry.Register<FloorInOut>("FloorInOut", [](engine::FieldList<FloorInOut>& f) {
        // The list humans is left out, because it is run-time state filled by the trigger and the
        // stair code.
        f.Add("in_Layer", &FloorInOut::in_Layer)
            .Add("maxDistance", &FloorInOut::maxDistance)
            .Add("depth", &FloorInOut::depth)
            .Add("pos", &FloorInOut::pos);
    });
    registry.Register<Portal>("Portal",
                              [](engine::FieldList<Portal>& f) { f.Add("Exit", &Portal::Exit); });
    registry.Register<Stair_Portal_Out>("Stair_Portal_Out",
                                        [](engine::FieldList<Stair_Portal_Out>& f) {
                                            f.Add("floorInOut", &Stair_Portal_Out::floorInOut)
                                                .Add("direction", &Stair_Portal_Out::direction);
                                        });
    registry.Register<Stair_Portal_In>("Stair_Portal_In",
                                       [](engine::FieldList<Stair_Portal_In>& f) {
                                           // The foot names the floor a human leaves and the head
                                           // it comes out at; the floor it arrives on is set on
                                           // the head.
                                           f.Add("floorInOut", &Stair_Portal_In::floorInOut)
                                               .Add("portal_Out", &Stair_Portal_In::portal_Out);
                                       });
}
