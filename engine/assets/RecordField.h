#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldAdapter.h"
#include "engine/assets/ValueCodec.h"
#include "engine/core/Spelling.h"

namespace engine {

namespace fields {

// One named member of a plain record, read and written through its value codec.
template <typename R>
class RecordMember {
  public:
    explicit RecordMember(std::string name) : name_(std::move(name)) {}
    virtual ~RecordMember() = default;
    const std::string& name() const { return name_; }
    virtual bool Read(const Json& value, R& record, FieldReader& reader) const = 0;
    virtual Json Write(const R& record) const = 0;

  private:
    std::string name_;
};

template <typename R, typename V>
class RecordValueMember final : public RecordMember<R> {
  public:
    RecordValueMember(std::string name, V R::*member)
        : RecordMember<R>(std::move(name)), member_(member) {}
    bool Read(const Json& value, R& record, FieldReader& reader) const override {
        return ValueCodec<V>::Read(value, record.*member_, reader);
    }
    Json Write(const R& record) const override { return ValueCodec<V>::Write(record.*member_); }

  private:
    V R::*member_;
};

}  // namespace fields

// The members of a plain record type R (a struct of values), declared inside FieldList::AddRecord
// or AddRecords. Members take the value kinds of component fields (bool, int, float, string,
// vectors, colours, curves, template paths, enums as integers and lists of those); references
// are not allowed inside a record.
template <typename R>
class RecordFieldList {
  public:
    template <typename V>
    RecordFieldList& Add(std::string name, V R::*member) {
        static_assert(fields::ValueCodec<V>::SUPPORTED,
                      "a record member must be a plain value; see RecordFieldList::Add");
        members_.push_back(
            std::make_unique<fields::RecordValueMember<R, V>>(std::move(name), member));
        return *this;
    }

    // Reads one record from a JSON object: every key must name a member; members left out keep
    // the value the record already has. On a wrong value the reader's error says what was
    // expected and reader.member names the member (with its own list index, if any).
    bool Read(const Json& value, R& out, FieldReader& reader) const {
        if (!value.is_object())
            return reader.Fail(fields::Expected("an object of named fields", value));
        R record = out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const fields::RecordMember<R>* m = Find(it.key());
            if (!m) {
                std::vector<std::string> known;
                for (auto& k : members_)
                    known.push_back(k->name());
                return reader.Fail("unknown field '" + it.key() + "'" +
                                   UnknownFieldHint(it.key(), known));
            }
            int outer = reader.index;
            reader.index = -1;
            bool ok = m->Read(*it, record, reader);
            int inner = reader.index;
            reader.index = outer;
            if (!ok) {
                reader.member =
                    inner >= 0 ? m->name() + "[" + std::to_string(inner) + "]" : m->name();
                return false;
            }
        }
        out = std::move(record);
        return true;
    }
    Json Write(const R& record) const {
        Json o = Json::object();
        for (auto& m : members_)
            o[m->name()] = m->Write(record);
        return o;
    }
    const fields::RecordMember<R>* Find(const std::string& name) const {
        for (auto& m : members_)
            if (m->name() == name)
                return m.get();
        return nullptr;
    }

  private:
    std::vector<std::unique_ptr<fields::RecordMember<R>>> members_;
};

namespace fields {

// A component field holding one record (H = R) or a list of records (H = std::vector<R>).
template <typename C, typename R, typename H>
class RecordField final : public FieldAdapter {
  public:
    RecordField(std::string name, H C::*member, RecordFieldList<R> list)
        : FieldAdapter(std::move(name), FieldKind::Value),
          member_(member),
          list_(std::move(list)) {}

    bool Read(const Json& value, Component& target, FieldReader& reader) const override {
        H& out = static_cast<C&>(target).*member_;
        if constexpr (std::is_same_v<H, R>) {
            return list_.Read(value, out, reader);
        } else {
            if (!value.is_array())
                return reader.Fail(Expected("a list of objects", value));
            H items;
            items.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                R record{};
                reader.index = static_cast<int>(i);
                if (!list_.Read(value[i], record, reader))
                    return false;
                items.push_back(std::move(record));
            }
            reader.index = -1;
            out = std::move(items);
            return true;
        }
    }
    Json Write(const Component& source, const FieldWriter&) const override {
        const H& v = static_cast<const C&>(source).*member_;
        if constexpr (std::is_same_v<H, R>) {
            return list_.Write(v);
        } else {
            Json a = Json::array();
            for (const R& r : v)
                a.push_back(list_.Write(r));
            return a;
        }
    }
    void Copy(const Component& from, Component& to, const CloneMap&) const override {
        static_cast<C&>(to).*member_ = static_cast<const C&>(from).*member_;
    }

  private:
    H C::*member_;
    RecordFieldList<R> list_;
};

}  // namespace fields

}  // namespace engine
