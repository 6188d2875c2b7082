#pragma once
// Strict, typed reading of JSON documents. A story file or a save is either read whole or
// refused with the coding path of the first bad value ("nodes[2].files[0].name").
//
// Records provide `void decode(const json::Value&, Record&)` in their own namespace; the
// helpers below read strings, int64 integers, doubles, booleans, arrays, string-keyed maps
// and optionals. Decoded strings, map keys included, are NFC-normalised.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::json {

// A value failed to decode; `path` names where.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string path, const std::string& what);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A JSON value together with its coding path. Inside the decoding of a value, the values reached
// from it keep a pointer to it and their key or index, and the path is spelled out only when an
// error names it; `member` and `at` hand out values that carry their whole path and may outlive
// the value they came from.
class Value;
template <class T> void decode(const Value& v, std::vector<T>& out);
template <class T> void decode(const Value& v, std::map<std::string, T>& out);

class Value {
public:
    Value(const nlohmann::json& j, std::string path) : j_(&j), root_(std::move(path)) {}

    const nlohmann::json& raw() const { return *j_; }
    std::string path() const;
    bool isNull() const { return j_->is_null(); }

    [[noreturn]] void fail(const std::string& what) const;

    // The value itself as T.
    template <class T> T as() const;

    // A required key: missing, null or of the wrong type fails.
    template <class T> T req(std::string_view key) const;

    // An optional key: missing or null is absent; present with the wrong type fails.
    template <class T> std::optional<T> opt(std::string_view key) const;

    // The value at a key, for hand-written decoding; fails unless this is an object.
    std::optional<Value> member(std::string_view key) const;
    Value at(std::size_t index) const;
    void requireObject() const;

private:
    template <class T> friend void decode(const Value& v, std::vector<T>& out);
    template <class T> friend void decode(const Value& v, std::map<std::string, T>& out);

    // The same, pointing back at this value: for use while this value exists.
    std::optional<Value> find(std::string_view key) const;
    Value element(std::size_t index) const;
    // A map's entry under `key`, a key of this object's own.
    Value entry(const std::string& key, const nlohmann::json& value) const;
    // This value with its path spelled out, standing on its own.
    Value detached() const;

    // How a value was reached from its parent.
    enum class Step { member, entry, index };
    Value(const nlohmann::json& j, const Value& parent, Step step, std::string_view key, std::size_t index)
        : j_(&j), parent_(&parent), step_(step), key_(key), index_(index)
    {
    }

    const nlohmann::json* j_;
    const Value* parent_ = nullptr;
    Step step_ = Step::member;
    std::string_view key_;  // a key of the document's own
    std::size_t index_ = 0;
    std::string root_;  // the path of a value reached from nothing
};

void decode(const Value& v, std::string& out);
void decode(const Value& v, std::int64_t& out);
void decode(const Value& v, int& out);
void decode(const Value& v, double& out);
void decode(const Value& v, bool& out);

template <class T> void decode(const Value& v, std::vector<T>& out)
{
    if (!v.raw().is_array()) v.fail("expected an array");
    out.clear();
    out.reserve(v.raw().size());
    for (std::size_t i = 0; i < v.raw().size(); ++i) {
        T item{};
        decode(v.element(i), item);
        out.push_back(std::move(item));
    }
}

// A map key as decoded strings are: valid UTF-8, NFC.
std::string normalizedKey(const std::string& key);

template <class T> void decode(const Value& v, std::map<std::string, T>& out)
{
    if (!v.raw().is_object()) v.fail("expected an object");
    out.clear();
    for (auto it = v.raw().begin(); it != v.raw().end(); ++it) {
        T item{};
        decode(v.entry(it.key(), it.value()), item);
        out.emplace(normalizedKey(it.key()), std::move(item));
    }
}

template <class T> T Value::as() const
{
    T out{};
    decode(*this, out);
    return out;
}

template <class T> T Value::req(std::string_view key) const
{
    auto m = find(key);
    if (!m || m->isNull()) {
        const std::string at = path();
        throw DecodeError(at.empty() ? std::string(key) : at + "." + std::string(key), "required key missing");
    }
    return m->as<T>();
}

template <class T> std::optional<T> Value::opt(std::string_view key) const
{
    auto m = find(key);
    if (!m || m->isNull()) return std::nullopt;
    return m->as<T>();
}

// Reads an enum-typed string that must match one raw value exactly.
template <class E>
E decodeEnum(const Value& v, std::initializer_list<std::pair<std::string_view, E>> table)
{
    const auto s = v.as<std::string>();
    for (const auto& [raw, e] : table)
        if (raw == s) return e;
    v.fail("unknown value \"" + s + "\"");
}

// Parses text as JSON, turning a syntax error into a DecodeError at the root.
nlohmann::json parse(std::string_view text);

}  // namespace halvane::json
