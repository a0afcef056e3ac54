/*
 * Binds the text names of UI components and their fields to C++ types and member pointers in the
 * registry. RegisterUiComponents makes one Register call per component, passing a callback that
 * fills a FieldList for that type. Fields shared by several components come from the small
 * templates above it, which the callbacks call before adding their own. The strings are the
 * outside names, so renaming a C++ member needs no change to them, while changing a string breaks
 * data that uses it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

// A template because FieldList<Image> and FieldList<Text> are unrelated types, even though both
// components derive from the same base; a function taking a list of the base type would accept
// neither.
template <typename G>
void GraphicFields(FieldList<G>& f) {
    f.Add("color", &G::color).Add("raycastTarget", &G::raycastTarget);
}

// Shared by Button and Toggle, so a field added here becomes available under the same name in
// both.
template <typename S>
void SelectableFields(FieldList<S>& f) {
    f.Add("interactable", &S::interactable)
        .Add("targetGraphic", &S::targetGraphic)
        .Add("normalColor", &S::normalColor)
        .Add("pressedColor", &S::pressedColor)
        .Add("disabledColor", &S::disabledColor)
        .Add("pressedSprite", &S::pressedSprite);
}

// Shared by the vertical and grid layout groups. It carries fitContent as well as the four
// paddings; spacing is left to each group's own callback.
template <typename L>
void PaddingFields(FieldList<L>& f) {
    f.Add("paddingLeft", &L::paddingLeft)
        .Add("paddingRight", &L::paddingRight)
        .Add("paddingTop", &L::paddingTop)
        .Add("paddingBottom", &L::paddingBottom)
        .Add("fitContent", &L::fitContent);
}

}  // namespace

// Each component to be found by name needs its own entry here, and a new public member stays
// unknown to the registry until it is added to the matching callback.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform", [](FieldList<RectTransform>& f) {
        f.Add("anchorMin", &RectTransform::anchorMin)
            .Add("anchorMax", &RectTransform::anchorMax)
            .Add("anchoredPosition", &RectTransform::anchoredPosition)
            .Add("sizeDelta", &RectTransform::sizeDelta)
            .Add("pivot", &RectTransform::pivot);
    });
    registry.Register<Canvas>("Canvas", [](FieldList<Canvas>& f) {
        f.Add("referenceResolution", &Canvas::referenceResolution)
            .AddEnum("screenMatchMode", &Canvas::screenMatchMode,
                     {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                      {"Expand", ScreenMatchMode::Expand},
                      {"Shrink", ScreenMatchMode::Shrink}})
            .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("worldCamera", &Canvas::worldCamera);
    });
    // Registered by name alone: no callback, so it exposes no fields.
    registry.Register<Mask>("Mask");
    registry.Register<Image>("Image", [](FieldList<Image>& f) {
        GraphicFields(f);
        f.Add("atlasPath", &Image::atlasPath)
            .Add("sprite", &Image::sprite)
            .AddEnum("imageType", &Image::type,
                     {{"Simple", ImageType::Simple},
                      {"Sliced", ImageType::Sliced},
                      {"Filled", ImageType::Filled}})
            .Add("preserveAspect", &Image::preserveAspect)
            .AddEnum("fillMethod", &Image::fillMethod,
                     {{"Horizontal", FillMethod::Horizontal},
                      {"Vertical", FillMethod::Vertical},
                      {"Radial360", FillMethod::Radial360}})
            .Add("fillOrigin", &Image::fillOrigin)
            .Add("fillAmount", &Image::fillAmount)
            .Add("fillClockwise", &Image::fillClockwise)
            .Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    });
    registry.Register<Text>("Text", [](FieldList<Text>& f) {
        // Includes raycastTarget, which Text's constructor turns off, so a label that should catch
        // the pointer has to turn it on through this field.
        GraphicFields(f);
        f.Add("text", &Text::text)
            .Add("font", &Text::font)
            .Add("fontSize", &Text::fontSize)
            .AddEnum("alignment", &Text::alignment,
                     {{"UpperLeft", TextAnchor::UpperLeft},
                      {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight},
                      {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter},
                      {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft},
                      {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}})
            .Add("wrap", &Text::wrap)
            .Add("bestFit", &Text::bestFit)
            .Add("minSize", &Text::minSize)
            .Add("maxSize", &Text::maxSize)
            .Add("lineSpacing", &Text::lineSpacing)
            .AddEnum("effect", &Text::effect,
                     {{"None", TextEffect::None},
                      {"Shadow", TextEffect::Shadow},
                      {"Outline", TextEffect::Outline}})
            .Add("effectColor", &Text::effectColor)
            .Add("effectDistance", &Text::effectDistance);
    });
    // Adds nothing of its own: the shared selectable fields are all that a Button exposes here.
    registry.Register<Button>("Button", [](FieldList<Button>& f) { SelectableFields(f); });
    registry.Register<ToggleGroup>("ToggleGroup", [](FieldList<ToggleGroup>& f) {
        f.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    });
    registry.Register<Toggle>("Toggle", [](FieldList<Toggle>& f) {
        SelectableFields(f);
        f.Add("isOn", &Toggle::isOn)
            .Add("onObject", &Toggle::onObject)
            .Add("offObject", &Toggle::offObject)
            .Add("group", &Toggle::group);
    });
    // Only the setup is listed. The flick speed and the dragging flag are private run-time state
    // and start at zero and false.
    registry.Register<ScrollRect>("ScrollRect", [](FieldList<ScrollRect>& f) {
        f.Add("content", &ScrollRect::content)
            .Add("viewport", &ScrollRect::viewport)
            .Add("horizontal", &ScrollRect::horizontal)
            .Add("vertical", &ScrollRect::vertical)
            .Add("inertia", &ScrollRect::inertia)
            .Add("decelerationRate", &ScrollRect::decelerationRate);
    });
    registry.Register<VerticalLayoutGroup>(
        "VerticalLayoutGroup", [](FieldList<VerticalLayoutGroup>& f) {
            PaddingFields(f);
            // Added separately from the grid's field of the same name, because each pointer refers
            // to its own class's member.
            f.Add("spacing", &VerticalLayoutGroup::spacing)
                .Add("expandWidth", &VerticalLayoutGroup::expandWidth)
                .Add("childAlignment", &VerticalLayoutGroup::childAlignment);
        });
    // Takes the same padding names as the vertical group, then adds the fields that describe its
    // cells and columns.
    registry.Register<GridLayoutGroup>("GridLayoutGroup", [](FieldList<GridLayoutGroup>& f) {
        PaddingFields(f);
        f.Add("cellSize", &GridLayoutGroup::cellSize)
            .Add("spacing", &GridLayoutGroup::spacing)
            .Add("columns", &GridLayoutGroup::columns)
            .Add("centerRows", &GridLayoutGroup::centerRows);
    });
}

}  // namespace engine::ui
