/*
 * Describes component classes through field adapters built from member pointers, so that fields
 * can be read, written and cloned without code for each class. Register<T> makes a ComponentType
 * and passes a FieldList<T> to the caller's declare function, whose Add calls choose an adapter at
 * compile time from the member's C++ type. An adapter receives a plain Component and casts it to
 * its own class unchecked, so it must be used with components of the type it was registered for.
 * Reference fields also remap their targets through a CloneMap when copied.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/FieldAdapter.h"
#include "engine/assets/RecordField.h"
#include "engine/assets/ValueCodec.h"
#include "engine/core/Ref.h"

namespace engine {

namespace fields {

// Matches Object, Component and classes derived from Component. T has to be a complete type where
// this is tested, because its bases must be known.
template <typename T>
concept ReferenceTarget = std::is_same_v<T, Object> || std::is_base_of_v<Component, T>;

// How a field holds a reference: a raw pointer or a Ref.
template <typename H>
struct RefTraits {
    // The fallback for types that hold no reference, int and int* alike. FieldList::Add reads this
    // flag to choose an adapter.
    static constexpr bool SUPPORTED = false;
};
template <ReferenceTarget T>
struct RefTraits<T*> {
    static constexpr bool SUPPORTED = true;
    using Target = T;
    static T* Get(T* const& h) { return h; }
    static void Set(T*& h, T* p) { h = p; }
};
template <ReferenceTarget T>
struct RefTraits<Ref<T>> {
    static constexpr bool SUPPORTED = true;
    using Target = T;
    static T* Get(const Ref<T>& h) { return h.get(); }
    static void Set(Ref<T>& h, T* p) { h = Ref<T>(p); }
};

// Tells std::vector<T*> and std::vector<Ref<T>> from vectors of plain values: std::vector<int>
// gives false because RefTraits<int> is unsupported.
template <typename V>
struct IsReferenceList : std::false_type {};
template <typename H>
struct IsReferenceList<std::vector<H>> : std::bool_constant<RefTraits<H>::SUPPORTED> {};

template <typename T>
constexpr FieldKind KindOf() {
    return std::is_same_v<T, Object> ? FieldKind::ObjectReference : FieldKind::ComponentReference;
}

// Finds what a cloned field should refer to. Null stays null, a target inside the cloned part
// becomes its copy, and a target that the map hands back unchanged is kept.
template <typename T>
T* MapTarget(T* original, const CloneMap& map) {
    if (!original)
        return nullptr;
    if constexpr (std::is_same_v<T, Object>) {
        return map.Map(original);
    } else {
        Component* base = original;
        Component* mapped = map.Map(base);
        if (mapped == base)
            return original;  // outside the clone: never look at it
        // The map deals in Component pointers, so the copy has to be cast back to the field's own
        // type.
        return mapped ? dynamic_cast<T*>(mapped) : nullptr;
    }
}

// A component is written as its owning object together with the component itself, an object with a
// null component, and an empty reference as JSON null.
template <typename T>
Json WriteTarget(T* target, const FieldWriter& writer) {
    if (!target)
        return nullptr;
    if constexpr (std::is_same_v<T, Object>)
        return writer.Reference(target, nullptr);
    else
        return writer.Reference(&target->object(), target);
}

template <typename T>
bool CanHold(const Component& candidate) {
    // Neither case needs to look at the candidate: a Component field takes any component, and an
    // Object field takes none.
    if constexpr (std::is_same_v<T, Component> || std::is_same_v<T, Object>)
        return std::is_same_v<T, Component>;
    else
        return dynamic_cast<const T*>(&candidate) != nullptr;
}

// Uses the one argument that matches the field's kind and ignores the other. A component of the
// wrong class ends up as null rather than as a bad pointer.
template <typename T>
void AssignTarget(T*& out, Object* object, Component* component) {
    if constexpr (std::is_same_v<T, Object>)
        out = object;
    else
        out = component ? dynamic_cast<T*>(component) : nullptr;
}

// Adapter for plain values. ValueCodec<V> does the JSON conversion, and Copy is an ordinary
// assignment, since there are no references to remap.
template <typename C, typename V>
class ValueField final : public FieldAdapter {
  public:
    ValueField(std::string name, V C::*member)
        : FieldAdapter(std::move(name), FieldKind::Value), member_(member) {}
    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        return ValueCodec<V>::Read(value, static_cast<C&>(target).*member_, reader);
    }
    Json Write(const Component& source, const FieldWriter&) const override {
        return ValueCodec<V>::Write(static_cast<const C&>(source).*member_);
    }
    void Copy(const Component& from, Component& to, const CloneMap&) const override {
        static_cast<C&>(to).*member_ = static_cast<const C&>(from).*member_;
    }

  private:
    V C::*member_;
};

// Adapter for enums that templates spell by name. Integers are accepted too, and they need not
// match one of the listed names.
template <typename C, typename E>
class EnumNameField final : public FieldAdapter {
  public:
    EnumNameField(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names)
        : FieldAdapter(std::move(name), FieldKind::Value),
          member_(member),
          names_(std::move(names)) {}
    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        E& out = static_cast<C&>(target).*member_;
        // The JSON type keeps signed and unsigned integers apart, so each has its own range test:
        // -5 takes the signed branch and 5, when parsed, the unsigned one. 3000000000 is above
        // INT32_MAX and is refused instead of wrapping to a negative value. A string that matches
        // no name falls through to the error.
        if (value.is_string()) {
            for (auto& [n, v] : names_)
                if (n == value.get<std::string>()) {
                    out = v;
                    return true;
                }
        } else if (value.is_number_integer() && !value.is_number_unsigned() &&
                   value.get<std::int64_t>() >= INT32_MIN &&
                   value.get<std::int64_t>() <= INT32_MAX) {
            out = static_cast<E>(value.get<std::int64_t>());
            return true;
        } else if (value.is_number_unsigned() && value.get<std::uint64_t>() <= INT32_MAX) {
            out = static_cast<E>(value.get<std::uint64_t>());
            return true;
        }
        // Lists the accepted names in the message, separated by commas.
        std::string list;
        for (auto& [n, v] : names_)
            list += (list.empty() ? "" : ", ") + n;
        return reader.Fail(Expected("one of " + list, value));
    }
    Json Write(const Component& source, const FieldWriter&) const override {
        E v = static_cast<const C&>(source).*member_;
        // When two names share a value, the first one listed is written.
        for (auto& [n, e] : names_)
            if (e == v)
                return n;
        // A value without a name is written as an integer, a form that Read accepts as well.
        return static_cast<std::int64_t>(v);
    }
    void Copy(const Component& from, Component& to, const CloneMap&) const override {
        static_cast<C&>(to).*member_ = static_cast<const C&>(from).*member_;
    }

  private:
    E C::*member_;
    std::vector<std::pair<std::string, E>> names_;
};

// Adapter for a single reference, held as T* or Ref<T>; RefTraits hides the difference. Read
// leaves the JSON to ReadReference, while Accepts tells whether a component fits the member and
// Assign stores the target.
template <typename C, typename H>
class ReferenceField final : public FieldAdapter {
    using Traits = RefTraits<H>;
    using Target = typename Traits::Target;

  public:
    ReferenceField(std::string name, H C::*member)
        : FieldAdapter(std::move(name), KindOf<Target>()), member_(member) {}
    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        // Cleared first, so that a pointer set by the constructor or an earlier read does not
        // survive when no target is assigned.
        Traits::Set(static_cast<C&>(target).*member_, nullptr);
        // The -1 stands where the list adapter passes an element index.
        return ReadReference(value, *this, -1, reader);
    }
    Json Write(const Component& source, const FieldWriter& writer) const override {
        return WriteTarget(Traits::Get(static_cast<const C&>(source).*member_), writer);
    }
    void Copy(const Component& from, Component& to, const CloneMap& map) const override {
        Traits::Set(static_cast<C&>(to).*member_,
                    MapTarget(Traits::Get(static_cast<const C&>(from).*member_), map));
    }
    bool Accepts(const Component& candidate) const override { return CanHold<Target>(candidate); }
    void Assign(Component& target, int, Object* object, Component* component) const override {
        Target* t = nullptr;
        AssignTarget(t, object, component);
        Traits::Set(static_cast<C&>(target).*member_, t);
    }

  private:
    H C::*member_;
};

// Adapter for a list of references. It works like ReferenceField, except that each element is
// read, mapped and assigned under its index.
template <typename C, typename H>
class ReferenceListField final : public FieldAdapter {
    using Traits = RefTraits<H>;
    using Target = typename Traits::Target;

  public:
    ReferenceListField(std::string name, std::vector<H> C::*member)
        : FieldAdapter(std::move(name), KindOf<Target>()), member_(member) {}
    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        if (!value.is_array())
            return reader.Fail(Expected("a list of references", value));
        std::vector<H>& list = static_cast<C&>(target).*member_;
        // The list gets its full size with empty references before any element is read, so Assign
        // can fill an element by index without growing the list.
        list.assign(value.size(), H{});
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!ReadReference(value[i], *this, static_cast<int>(i), reader)) {
                // Leaves the position of the failing element in the reader.
                reader.index = static_cast<int>(i);
                return false;
            }
        return true;
    }
    Json Write(const Component& source, const FieldWriter& writer) const override {
        Json a = Json::array();
        for (const H& h : static_cast<const C&>(source).*member_)
            a.push_back(WriteTarget(Traits::Get(h), writer));
        return a;
    }
    void Copy(const Component& from, Component& to, const CloneMap& map) const override {
        const std::vector<H>& src = static_cast<const C&>(from).*member_;
        // Keeps the size and the order: {a, null, b} becomes {a', null, b'} when a and b are both
        // cloned. Targets that map to null keep their place as well.
        std::vector<H> out(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            Traits::Set(out[i], MapTarget(Traits::Get(src[i]), map));
        static_cast<C&>(to).*member_ = std::move(out);
    }
    bool Accepts(const Component& candidate) const override { return CanHold<Target>(candidate); }
    void Assign(Component& target, int element, Object* object,
                Component* component) const override {
        std::vector<H>& list = static_cast<C&>(target).*member_;
        // An index outside the list is ignored, which also makes the cast to an unsigned index
        // below valid.
        if (element < 0 || element >= static_cast<int>(list.size()))
            return;
        Target* t = nullptr;
        AssignTarget(t, object, component);
        Traits::Set(list[static_cast<std::size_t>(element)], t);
    }

  private:
    std::vector<H> C::*member_;
};

}  // namespace fields

// A registered component type: its name in templates, how to make one, and its serialised fields.
class ComponentType {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // The type starts without fields; FieldList adds them through AddField.
    ComponentType(std::string name, std::type_index type, Factory factory)
        : name_(std::move(name)), type_(type), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    // A fresh component with every field at its C++ default; not attached to any object.
    std::unique_ptr<Component> Create() const { return factory_(); }

    // In the order of declaration, which is also the order in which CopyFields copies. The
    // adapters belong to the type, so pointers to them must not outlive it.
    const std::vector<std::unique_ptr<FieldAdapter>>& fields() const { return fields_; }
    const FieldAdapter* FindField(std::string_view fieldName) const;
    // Every serialised field, references remapped through the map (not the enabled flag).
    void CopyFields(const Component& from, Component& to, const CloneMap& map) const;

    // Refuses (with an error) a second field of the same name and the names component entries
    // use themselves ("type", "enabled").
    void AddField(std::unique_ptr<FieldAdapter> field);

  private:
    std::string name_;
    std::type_index type_;
    Factory factory_;
    std::vector<std::unique_ptr<FieldAdapter>> fields_;
};

// Declares the serialised fields of component type T, inside ComponentRegistry::Register.
template <typename T>
class FieldList {
  public:
    // Register keeps the list as a local variable, so a declare function must not hold on to the
    // reference it gets.
    explicit FieldList(ComponentType& type) : type_(type) {}

    // bool, int, float, std::string, Vector2, Vector3, Color, AnimationCurve, TemplateRef,
    // 32-bit enums (as integers), std::vector of any of those; references to objects or
    // components as T* or Ref<T>, and std::vector of references.
    template <typename V, typename B>
    FieldList& Add(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the component type");
        // For a member inherited from a base, &T::member has the base as its class, which is why B
        // is deduced separately. This converts the pointer to one into T, the class the adapter
        // casts to.
        V T::*m = member;
        // References are tested first, then lists of references, and what is left has to be a
        // value. A std::vector<float> fails the first two tests and reaches ValueCodec, while a
        // std::vector<Ref<T>> stops at the second.
        if constexpr (fields::RefTraits<V>::SUPPORTED) {
            type_.AddField(std::make_unique<fields::ReferenceField<T, V>>(std::move(name), m));
        } else if constexpr (fields::IsReferenceList<V>::value) {
            using H = typename V::value_type;
            type_.AddField(std::make_unique<fields::ReferenceListField<T, H>>(std::move(name), m));
        } else {
            // Stops an unsupported type at compile time, so it cannot become a field that fails
            // when a template is loaded.
            static_assert(fields::ValueCodec<V>::SUPPORTED,
                          "this field type cannot be serialised; see FieldList::Add");
            type_.AddField(std::make_unique<fields::ValueField<T, V>>(std::move(name), m));
        }
        return *this;
    }

    // An enum read and written by name (an integer is accepted too).
    template <typename E, typename B>
    FieldList& AddEnum(std::string name, E B::*member,
                       std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_enum_v<E>);
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the component type");
        E T::*m = member;
        type_.AddField(
            std::make_unique<fields::EnumNameField<T, E>>(std::move(name), m, std::move(names)));
        return *this;
    }

    // A field holding one plain record (a struct of values), written in templates as an object
    // of named members; declare writes the record's members:
    //   f.AddRecord("limits", &Spawner::limits, [](RecordFieldList<Limits>& r) {
    //       r.Add("min", &Limits::min).Add("max", &Limits::max);
    //   });
    template <typename R, typename B, typename Declare>
    FieldList& AddRecord(std::string name, R B::*member, Declare&& declare) {
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the component type");
        R T::*m = member;
        RecordFieldList<R> list;
        // Runs at once, and the finished list is then moved into the adapter. The declare function
        // must not keep a reference to it.
        declare(list);
        type_.AddField(
            std::make_unique<fields::RecordField<T, R, R>>(std::move(name), m, std::move(list)));
        return *this;
    }
    // A list of plain records, written as a list of such objects.
    template <typename R, typename B, typename Declare>
    FieldList& AddRecords(std::string name, std::vector<R> B::*member, Declare&& declare) {
        static_assert(std::is_base_of_v<B, T>, "the member must belong to the component type");
        std::vector<R> T::*m = member;
        RecordFieldList<R> list;
        declare(list);
        // The third template argument gives the shape of the member: std::vector<R> here, plain R
        // for the single record above.
        type_.AddField(std::make_unique<fields::RecordField<T, R, std::vector<R>>>(
            std::move(name), m, std::move(list)));
        return *this;
    }

    // A field with a hand-written adapter.
    FieldList& AddCustom(std::unique_ptr<FieldAdapter> field) {
        // The adapter must not be null, since AddField reads its name straight away. It passes the
        // same checks for reserved and duplicate names as the other fields.
        type_.AddField(std::move(field));
        return *this;
    }

  private:
    ComponentType& type_;
};

// Every component type that templates may name and that Instantiate can clone. Registration is
// explicit: each layer has a function that registers its types (engine::RegisterEngineComponents
// and the game's own), called once at start-up.
class ComponentRegistry {
  public:
    ComponentRegistry() = default;
    // The maps point at types owned by types_, so a copied map would refer to the types of another
    // registry.
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry templates and Instantiate use.
    static ComponentRegistry& Global();

    // Registering the same type under the same name again returns the first registration; a
    // name or type already taken otherwise is refused with an error (null).
    template <typename T>
    const ComponentType* Register(std::string name) {
        // For components without serialised fields: the empty function declares nothing.
        return Register<T>(std::move(name), [](FieldList<T>&) {});
    }
    template <typename T, typename Declare>
    const ComponentType* Register(std::string name, Declare&& declare) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        // The factory below calls std::make_unique<T>() without arguments.
        static_assert(std::is_default_constructible_v<T>, "a registered component needs T()");
        auto [type, fresh] = Add(std::move(name), typeid(T),
                                 [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        // Fields are declared for a new registration only. Running declare on an existing type
        // would have AddField report each field as declared twice. A refused registration has a
        // null type and is passed over.
        if (type && fresh) {
            FieldList<T> list(*type);
            declare(list);
        }
        return type;
    }

    const ComponentType* Find(std::string_view name) const;
    // Matches the exact type: an unregistered class derived from a registered one gives null.
    const ComponentType* Find(std::type_index type) const;
    template <typename T>
    const ComponentType* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // By the dynamic type of a live component.
    const ComponentType* FindFor(const Component& c) const {
        // Applied to a reference to a polymorphic class, typeid gives the dynamic type, so a
        // derived component is found under its own registration and not its base's.
        return Find(std::type_index(typeid(c)));
    }
    std::vector<std::string> names() const;

  private:
    // The flag is true only when the type was newly added. The pointer is null when the name or
    // the type was refused.
    std::pair<ComponentType*, bool> Add(std::string name, std::type_index type,
                                        ComponentType::Factory factory);

    // Owns the types. Each sits in its own allocation, so the pointers in the two maps stay valid
    // as the vector grows.
    std::vector<std::unique_ptr<ComponentType>> types_;
    // std::less<> allows a lookup by string_view without building a std::string.
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

// The readable C++ name of a component's dynamic type, for messages.
std::string DynamicTypeName(const Component& c);

}  // namespace engine
