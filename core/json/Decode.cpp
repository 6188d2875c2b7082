/*
 * Turns JSON text into typed values, or throws a DecodeError that says where reading stopped.
 * `parse` checks the nesting, then hands the text to nlohmann::json. The `decode` overloads look
 * at a Value through `raw()` and report a bad one through `fail`, which builds the path only then.
 * Values made by `find`, `entry` and `element` point back at their parent, so the parent must
 * outlive them. Each Value also points into the parsed document, which must stay alive and unmoved
 * while Values are in use.
 */
#include "json/Decode.h"
#include "json/Limits.h"

#include "text/Text.h"

#include <cmath>
#include <limits>

namespace halvane::json {

DecodeError::DecodeError(std::string path, const std::string& what)
    : std::runtime_error(path.empty() ? what : path + ": " + what), path_(std::move(path))
{
}

std::string Value::path() const
{
    if (!parent_) return root_;
    // Recurses up to the root, then adds one step per level on the way back: member "nodes", index
    // 2, member "files" gives "nodes[2].files".
    std::string at = parent_->path();
    switch (step_) {
    case Step::member:
        if (!at.empty()) at += '.';
        at += key_;
        break;
    case Step::entry:
        at += '.';
        at += key_;
        break;
    case Step::index: at += "[" + std::to_string(index_) + "]"; break;
    }
    return at;
}

void Value::fail(const std::string& what) const
{
    throw DecodeError(path(), what);
}

void Value::requireObject() const
{
    if (!j_->is_object()) fail("expected an object");
}

std::optional<Value> Value::member(std::string_view key) const
{
    auto found = find(key);
    // The result of `find` points at this value; detaching it lets the caller keep it after this
    // one is gone.
    if (found) found = found->detached();
    return found;
}

Value Value::at(std::size_t index) const
{
    return element(index).detached();
}

Value Value::detached() const
{
    return Value(*j_, path());
}

std::optional<Value> Value::find(std::string_view key) const
{
    requireObject();
    const auto& object = j_->get_ref<const nlohmann::json::object_t&>();
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // The stored key is a view, so it is taken from the document's own entry and not from the
    // argument, which may be a temporary.
    return Value(it->second, *this, Step::member, it->first, 0);
}

Value Value::entry(const std::string& key, const nlohmann::json& value) const
{
    return Value(value, *this, Step::entry, key, 0);
}

Value Value::element(std::size_t index) const
{
    // The index isn't checked here: callers must keep it below the array's size.
    return Value((*j_)[index], *this, Step::index, {}, index);
}

void decode(const Value& v, std::string& out)
{
    if (!v.raw().is_string()) v.fail("expected a string");
    out = text::nfc(text::sanitize(v.raw().get_ref<const std::string&>()));
}

std::string normalizedKey(const std::string& key)
{
    // Must treat text as the string decoder does, or a key and a value spelled alike could differ.
    // When two keys become equal here, the map decoder's `emplace` keeps the first.
    return text::nfc(text::sanitize(key));
}

void decode(const Value& v, std::int64_t& out)
{
    const auto& j = v.raw();
    // The library counts unsigned numbers as integers too, so they are excluded here and get their
    // own range check below.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        out = j.get<std::int64_t>();
        return;
    }
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) v.fail("integer out of range");
        out = static_cast<std::int64_t>(u);
        return;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            // The cast is defined only because the range was tested first. 3.0 is read as 3, while
            // 3.5 fails.
            out = static_cast<std::int64_t>(d);
            return;
        }
        v.fail("expected an integer");
    }
    v.fail("expected an integer");
}

void decode(const Value& v, int& out)
{
    std::int64_t wide = 0;
    decode(v, wide);
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) v.fail("integer out of range");
    out = static_cast<int>(wide);
}

void decode(const Value& v, double& out)
{
    // Integers pass as well, so 2 is read as 2.0.
    if (!v.raw().is_number()) v.fail("expected a number");
    out = v.raw().get<double>();
}

void decode(const Value& v, bool& out)
{
    if (!v.raw().is_boolean()) v.fail("expected a boolean");
    out = v.raw().get<bool>();
}

namespace {

// Refuses text whose arrays and objects nest deeper than maxDepth, before anything is built.
// Brackets inside strings don't count; syntax is left to the parser.
void checkDepth(std::string_view text)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" doesn't end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                throw DecodeError("", "not valid JSON: nested deeper than " + std::to_string(maxDepth) +
                                          " levels at byte " + std::to_string(i));
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The guard on depth keeps a stray closing bracket from wrapping the unsigned count
            // below zero.
            --depth;
        }
    }
}

}  // namespace

nlohmann::json parse(std::string_view text)
{
    checkDepth(text);
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers such as 9e999 that the library reports as out of range.
        throw DecodeError("", std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace halvane::json
