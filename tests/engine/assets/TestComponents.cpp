/*
 * Describes three test components to the global ComponentRegistry, each under a string name with
 * its fields, and makes two of them report their Awake calls. Label and Spinner each append one
 * line to the shared Journal, so a test can compare both the order of the calls and the field
 * values present at that moment. The AssetsTest fixture registers the types and clears the journal
 * before each test. Spinner's spun and awakePosition are left unregistered, as they are run-time
 * state.
 */
#include "TestComponents.h"

#include <fmt/format.h>

#include "engine/core/Object.h"

using namespace engine;

namespace assets_test {

std::vector<std::string>& Journal() {
    // Built on the first call and kept until the program ends, so lines pile up across tests
    // unless cleared.
    static std::vector<std::string> lines;
    return lines;
}

void Label::Awake() {
    Journal().push_back(object().name + ".Label.Awake text=" + text);
}

void Spinner::Awake() {
    awakePosition = transform().position();
    // A null reference prints as "-", so a Spinner with nothing assigned ends its line with
    // "target=- buddy=- label=-".
    Journal().push_back(fmt::format("{}.Spinner.Awake speed={} target={} buddy={} label={}",
                                    object().name, speed, target ? target->name : "-",
                                    buddy ? buddy->object().name : "-", label ? label->text : "-"));
}

void RegisterTestComponents() {
    auto& r = ComponentRegistry::Global();
    r.Register<Label>("Label", [](FieldList<Label>& f) {
        f.Add("text", &Label::text);
        f.Add("size", &Label::size);
    });
    r.Register<Marker>("Marker", [](FieldList<Marker>& f) { f.Add("id", &Marker::id); });
    r.Register<Spinner>("Spinner", [](FieldList<Spinner>& f) {
        f.Add("spinning", &Spinner::spinning)
            .Add("turns", &Spinner::turns)
            .Add("speed", &Spinner::speed)
            .Add("title", &Spinner::title)
            .Add("pivot", &Spinner::pivot)
            .Add("offset", &Spinner::offset)
            .Add("tint", &Spinner::tint)
            .Add("curve", &Spinner::curve)
            .Add("mood", &Spinner::mood)
            .AddEnum("namedMood", &Spinner::namedMood,
                     {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}})
            .Add("points", &Spinner::points)
            .Add("words", &Spinner::words)
            .Add("palette", &Spinner::palette)
            .Add("target", &Spinner::target)
            .Add("buddy", &Spinner::buddy)
            .Add("label", &Spinner::label)
            .Add("any", &Spinner::any)
            .Add("waypoints", &Spinner::waypoints)
            .Add("markers", &Spinner::markers)
            .Add("spawn", &Spinner::spawn);
    });
}

}  // namespace assets_test
