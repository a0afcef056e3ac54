/*
 * Ties the render components to the names their fields carry in templates.
 * RegisterRenderComponents gives the registry one field list per component type, pairing each name
 * with a pointer to member. Gradients go through an adapter of their own, which turns a JSON
 * object into a Gradient, turns it back, and copies it between components. The adapter holds no
 * component: it is handed one at each call and casts it to the type it was made for, so it must
 * only be given components of that type.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace engine {

namespace {

// A gradient in a template:
//   {"mode": "Blend", "colorKeys": [{"color": "#RRGGBB", "time": 0}, ...],
//    "alphaKeys": [{"alpha": 1, "time": 0}, ...]}
template <typename C>
class GradientField final : public FieldAdapter {
  public:
    // The pointer to member says which gradient of a C is meant, not whose, so one adapter serves
    // any number of components.
    GradientField(std::string name, Gradient C::*member)
        : FieldAdapter(std::move(name), FieldKind::Value), member_(member) {}

    // Everything is parsed into locals and the member is assigned last, so a failure at any key
    // leaves the component's old gradient whole. All three entries are optional: {"mode": "Fixed"}
    // alone gives a Fixed gradient built from two empty key lists, not the old keys with a new
    // mode.
    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        if (!value.is_object())
            return reader.Fail(fields::Expected("a gradient object", value));
        std::vector<GradientColorKey> colors;
        std::vector<GradientAlphaKey> alphas;
        Gradient::Mode mode = Gradient::Mode::Blend;
        // The match is exact, case included: "fixed" or a number ends in the failure branch, while
        // a missing mode stays Blend.
        if (value.contains("mode")) {
            const Json& m = value["mode"];
            if (m == "Blend")
                mode = Gradient::Mode::Blend;
            else if (m == "Fixed")
                mode = Gradient::Mode::Fixed;
            else
                return reader.Fail(fields::Expected("mode Blend or Fixed", m));
        }
        // A missing entry and one that ReadFloat rejects both come back false, so the callers
        // report the whole key. The contains test has to come first, since k is const and indexing
        // cannot add an absent entry.
        auto number = [](const Json& k, const char* key, float& out) {
            return k.contains(key) && fields::ReadFloat(k[key], out);
        };
        if (value.contains("colorKeys")) {
            const Json& keys = value["colorKeys"];
            if (!keys.is_array())
                return reader.Fail(fields::Expected("a list of colour keys", keys));
            for (const Json& k : keys) {
                std::optional<Color> c;
                float t = 0.0f;
                // The type tests run before get, which throws on a value that is not a string. A
                // key failing them leaves c empty and is reported below, together with a colour
                // FromHex cannot parse.
                if (k.is_object() && k.contains("color") && k["color"].is_string())
                    c = Color::FromHex(k["color"].get<std::string>());
                if (!c || !number(k, "time", t))
                    return reader.Fail(
                        fields::Expected("a colour key {\"color\": \"#RRGGBB\", \"time\": t}", k));
                colors.push_back({*c, t});
            }
        }
        if (value.contains("alphaKeys")) {
            const Json& keys = value["alphaKeys"];
            if (!keys.is_array())
                return reader.Fail(fields::Expected("a list of alpha keys", keys));
            for (const Json& k : keys) {
                float a = 0.0f;
                float t = 0.0f;
                if (!k.is_object() || !number(k, "alpha", a) || !number(k, "time", t))
                    return reader.Fail(
                        fields::Expected("an alpha key {\"alpha\": a, \"time\": t}", k));
                alphas.push_back({a, t});
            }
        }
        // Replaces the whole gradient, with the keys handed over in the order the template lists
        // them.
        static_cast<C&>(target).*member_ = Gradient(std::move(colors), std::move(alphas), mode);
        return true;
    }

    Json Write(const Component& source, const FieldWriter&) const override {
        const Gradient& g = static_cast<const C&>(source).*member_;
        Json out = Json::object();
        out["mode"] = g.mode == Gradient::Mode::Fixed ? "Fixed" : "Blend";
        Json colors = Json::array();
        // Colour keys carry no opacity: alpha is set to 1 and the text cut to seven characters,
        // '#' and six digits, the form Read asks for. Opacity is written through the alpha keys
        // alone.
        for (auto& k : g.colorKeys())
            colors.push_back(
                {{"color", k.color.WithAlpha(1.0f).ToHex().substr(0, 7)}, {"time", k.time}});
        Json alphas = Json::array();
        for (auto& k : g.alphaKeys())
            alphas.push_back({{"alpha", k.alpha}, {"time", k.time}});
        out["colorKeys"] = std::move(colors);
        out["alphaKeys"] = std::move(alphas);
        return out;
    }

    // Plain assignment of the gradient; the clone map plays no part.
    void Copy(const Component& from, Component& to, const CloneMap&) const override {
        static_cast<C&>(to).*member_ = static_cast<const C&>(from).*member_;
    }

  private:
    Gradient C::*member_;
};

}  // namespace

// The strings are the template format and the members are code: a member can be renamed freely,
// but changing a string makes existing templates miss the field. The two differ in places, as
// "atlas" stands for atlasPath.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera", [](FieldList<Camera>& f) {
        f.Add("orthographicSize", &Camera::orthographicSize)
            .Add("backgroundColor", &Camera::backgroundColor)
            .Add("clear", &Camera::clear)
            .Add("viewportPosition", &Camera::viewportPosition)
            .Add("viewportSize", &Camera::viewportSize)
            .Add("depth", &Camera::depth);
    });
    registry.Register<SpriteRenderer>("SpriteRenderer", [](FieldList<SpriteRenderer>& f) {
        f.Add("atlas", &SpriteRenderer::atlasPath)
            .Add("sprite", &SpriteRenderer::sprite)
            .Add("color", &SpriteRenderer::color)
            .Add("flipX", &SpriteRenderer::flipX)
            .Add("flipY", &SpriteRenderer::flipY)
            .Add("tiled", &SpriteRenderer::tiled)
            .Add("size", &SpriteRenderer::size)
            .Add("sortingOrder", &SpriteRenderer::sortingOrder);
    });
    // colorGradient goes in through AddCustom, as its JSON form is defined by GradientField above;
    // the list is handed ownership of the adapter.
    registry.Register<LineRenderer>("LineRenderer", [](FieldList<LineRenderer>& f) {
        f.Add("positions", &LineRenderer::positions)
            .Add("useWorldSpace", &LineRenderer::useWorldSpace)
            .Add("widthCurve", &LineRenderer::widthCurve)
            .Add("widthMultiplier", &LineRenderer::widthMultiplier)
            .AddCustom(std::make_unique<GradientField<LineRenderer>>("colorGradient",
                                                                     &LineRenderer::colorGradient))
            .Add("texture", &LineRenderer::texturePath)
            .Add("textureSprite", &LineRenderer::textureSprite)
            .Add("materialColor", &LineRenderer::materialColor)
            .Add("sortingOrder", &LineRenderer::sortingOrder);
    });
    // Alignment is stored by name, so the enum's values can be reordered without touching
    // templates; a new value needs its own pair here.
    registry.Register<TextLabel>("TextLabel", [](FieldList<TextLabel>& f) {
        f.Add("text", &TextLabel::text)
            .Add("font", &TextLabel::font)
            .Add("fontSize", &TextLabel::fontSize)
            .Add("color", &TextLabel::color)
            .AddEnum("alignment", &TextLabel::alignment,
                     {{"Left", TextAlignment::Left},
                      {"Center", TextAlignment::Center},
                      {"Right", TextAlignment::Right}})
            .Add("sortingOrder", &TextLabel::sortingOrder);
    });
    registry.Register<ParticleEmitter>("ParticleEmitter", [](FieldList<ParticleEmitter>& f) {
        f.Add("emitting", &ParticleEmitter::emitting)
            .Add("rateOverTime", &ParticleEmitter::rateOverTime)
            .Add("burstCount", &ParticleEmitter::burstCount)
            .Add("burstInterval", &ParticleEmitter::burstInterval)
            .Add("lifetime", &ParticleEmitter::lifetime)
            .Add("startSpeed", &ParticleEmitter::startSpeed)
            .Add("spreadAngle", &ParticleEmitter::spreadAngle)
            .Add("direction", &ParticleEmitter::direction)
            .Add("startSize", &ParticleEmitter::startSize)
            .Add("sizeOverLifetime", &ParticleEmitter::sizeOverLifetime)
            .AddCustom(std::make_unique<GradientField<ParticleEmitter>>(
                "colorOverLifetime", &ParticleEmitter::colorOverLifetime))
            .Add("gravity", &ParticleEmitter::gravity)
            .Add("maxParticles", &ParticleEmitter::maxParticles)
            .Add("ownSeed", &ParticleEmitter::ownSeed)
            .Add("atlas", &ParticleEmitter::atlasPath)
            .Add("sprite", &ParticleEmitter::sprite)
            .Add("sortingOrder", &ParticleEmitter::sortingOrder);
    });
}

}  // namespace engine
