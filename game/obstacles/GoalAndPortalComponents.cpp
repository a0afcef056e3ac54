#include "engine/assets/ComponentRegistry.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/obstacles/Portal.h"

void RegisterGoalAndPortalComponents(engine::ComponentRegistry& registry) {
    registry.Register<FloorInOut>("FloorInOut", [](engine::FieldList<FloorInOut>& f) {
        f.Add("in_Layer", &FloorInOut::in_Layer);
    });
    registry.Register<Stair_Portal_Out>("Stair_Portal_Out",
                                        [](engine::FieldList<Stair_Portal_Out>& f) {
                                            f.Add("floorInOut", &Stair_Portal_Out::floorInOut)
                                                .Add("direction", &Stair_Portal_Out::direction);
                                        });
}
