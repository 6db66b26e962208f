/*
 * Turns Reflectable objects into JSON and back by handing a visitor to their Reflect. ToJson runs
 * a Writer that stores visited fields under their names. LoadFromJson runs a Reader that looks the
 * names up, checks kind and range, and adds a JsonProblem for a value that does not fit, leaving
 * that field as it was. Nested objects go through the same two functions again, with the path
 * growing on the way in. Text is first scanned for nesting depth, then parsed, and only then
 * loaded.
 */
#include "platform/Json.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

// Widening a float directly would show its rounding error: 0.1f becomes 0.10000000149011612. Going
// through the shortest text that reads back as the same float gives the double 0.1, which is
// written as 0.1.
double FloatForJson(float value) {
#ifdef __EMSCRIPTEN__
    // The browser's C++ library has no floating-point to_chars.
    return std::strtod(ShortestFloatText(value, false).c_str(), nullptr);
#else
    char buf[64];
    // to_chars adds no terminating zero, which strtod needs; the shortest text of a float is far
    // below 64 characters, so there is room for it.
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
#endif
}

// Tests the range while the value is still a double: 1e39 is finite there but beyond the largest
// float, about 3.4e38, so it is refused before any conversion.
bool IsFloat(const Json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

namespace {

Json VecToJson(const glm::vec3& v) {
    return Json::array({FloatForJson(v.x), FloatForJson(v.y), FloatForJson(v.z)});
}

// Collects fields into one JSON object; a name visited twice keeps the later value.
class Writer : public FieldVisitor {
public:
    Json out = Json::object();
    void Field(const char* n, bool& v) override { out[n] = v; }
    void Field(const char* n, int& v) override { out[n] = v; }
    void Field(const char* n, float& v) override { out[n] = FloatForJson(v); }
    void Field(const char* n, std::string& v) override { out[n] = v; }
    void Field(const char* n, glm::vec3& v) override { out[n] = VecToJson(v); }
    void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<float>& v) override {
        Json a = Json::array();
        for (float f : v)
            a.push_back(FloatForJson(f));
        out[n] = std::move(a);
    }
    void Field(const char* n, Reflectable& r) override { out[n] = ToJson(r); }
    using FieldVisitor::Field;
};

const char* TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        return "nothing";
    // Covers the signed, unsigned and floating-point kinds, which the library tells apart but a
    // reader of the message need not.
    default:
        return "a number";
    }
}

// Fills fields from one JSON object. It holds references to the object and the problem list, and
// the raw name pointers passed to Field, so all of them must outlive the visit.
class Reader : public FieldVisitor {
public:
    Reader(const Json& j, std::vector<JsonProblem>& p, const std::string& path, bool unknown)
        : in(j), problems(p), base(path), reportUnknown(unknown) {}

    /// Keys of the text that no visited field has.
    void ReportUnknownKeys() {
        for (auto it = in.begin(); it != in.end(); ++it) {
            bool known = false;
            for (const char* name : seen)
                known = known || it.key() == name;
            if (!known) problems.push_back({Path(it.key().c_str()), "no such field; ignored"});
        }
    }

    void Field(const char* n, bool& v) override {
        if (const Json* j = Find(n)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else
                Wrong(n, "a boolean", *j);
        }
    }
    void Field(const char* n, int& v) override {
        if (const Json* j = Find(n)) {
            if (j->is_number_integer() && FitsInt(*j))
                v = static_cast<int>(j->get<int64_t>());
            else if (j->is_number_float() && IsWholeInt(j->get<double>()))
                v = static_cast<int>(j->get<double>());
            else
                Wrong(n, "a whole number", *j);
        }
    }
    void Field(const char* n, float& v) override {
        if (const Json* j = Find(n)) {
            if (IsFloat(*j))
                v = j->get<float>();
            else
                Wrong(n, "a number", *j);
        }
    }
    void Field(const char* n, std::string& v) override {
        if (const Json* j = Find(n)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                Wrong(n, "a text", *j);
        }
    }
    void Field(const char* n, glm::vec3& v) override {
        if (const Json* j = Find(n)) {
            if (j->is_array() && j->size() == 3 && IsFloat((*j)[0]) && IsFloat((*j)[1]) && IsFloat((*j)[2]))
                v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
            else
                Wrong(n, "an array of three numbers", *j);
        }
    }
    void Field(const char* n, std::vector<int>& v) override {
        if (const Json* j = Find(n)) {
            // The elements are all checked before any is taken, so one bad element leaves the old
            // vector whole. Unlike a single int field, an element written as 3.0 is refused here.
            bool ok = j->is_array();
            for (size_t i = 0; ok && i < j->size(); ++i)
                ok = (*j)[i].is_number_integer() && FitsInt((*j)[i]);
            if (!ok) return Wrong(n, "an array of whole numbers", *j);
            std::vector<int> next;
            for (const auto& e : *j)
                next.push_back(static_cast<int>(e.get<int64_t>()));
            v = std::move(next);
        }
    }
    void Field(const char* n, std::vector<float>& v) override {
        if (const Json* j = Find(n)) {
            bool ok = j->is_array();
            for (size_t i = 0; ok && i < j->size(); ++i)
                ok = IsFloat((*j)[i]);
            if (!ok) return Wrong(n, "an array of numbers", *j);
            std::vector<float> next;
            for (const auto& e : *j)
                next.push_back(e.get<float>());
            v = std::move(next);
        }
    }
    void Field(const char* n, Reflectable& r) override {
        if (const Json* j = Find(n)) {
            if (j->is_object())
                LoadFromJson(r, *j, problems, Path(n), reportUnknown);
            else
                Wrong(n, "an object", *j);
        }
    }
    using FieldVisitor::Field;

private:
    static bool FitsInt(const Json& j) {
        // Compared as unsigned first: 18446744073709551615 read as int64_t would turn into -1 and
        // pass the range test below.
        if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
        const int64_t x = j.get<int64_t>();
        return x >= INT32_MIN && x <= INT32_MAX;
    }
    static bool IsWholeInt(double d) {
        // The range first: converting a double beyond int64 (or NaN) is undefined behaviour.
        return d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d);
    }
    // Notes the name even when the key is absent, then returns null for an absent key, which
    // leaves the field at its present value without a problem. A key whose value is null is found,
    // and so is reported as a wrong type.
    const Json* Find(const char* n) {
        if (reportUnknown) seen.push_back(n);
        auto it = in.find(n);
        return it == in.end() ? nullptr : &*it;
    }
    // Joins with a dot: base "a" and name "b" give "a.b"; at the top level the name stands alone.
    std::string Path(const char* n) const { return base.empty() ? n : base + "." + n; }
    void Wrong(const char* n, const char* expected, const Json& got) {
        // A number beyond float range gets its own message, since "expected a number, found a
        // number" would tell nothing.
        if (got.is_number() && !IsFloat(got)) {
            problems.push_back({Path(n), "the number is too large (or not finite); expected " +
                                             std::string(expected) + " a 32-bit float can hold"});
            return;
        }
        problems.push_back({Path(n), std::string("expected ") + expected + ", found " + TypeName(got)});
    }

    const Json& in;
    std::vector<JsonProblem>& problems;
    std::string base;
    bool reportUnknown;
    std::vector<const char*> seen;
};

} // namespace

Json ToJson(Reflectable& object) {
    Writer w;
    object.Reflect(w);
    // A member of a local is not moved on return by itself; without std::move the whole tree would
    // be copied.
    return std::move(w.out);
}

bool LoadFromJson(Reflectable& object, const Json& json, std::vector<JsonProblem>& problems,
                  const std::string& path, bool reportUnknown) {
    // The list may already hold problems from earlier loads, so success means that it did not
    // grow. Fields that did fit are set even when the answer is false, and a reported unknown key
    // also makes it false.
    const size_t before = problems.size();
    if (!json.is_object()) {
        problems.push_back({path.empty() ? "(top level)" : path,
                            std::string("expected an object, found ") + TypeName(json)});
        return false;
    }
    Reader r(json, problems, path, reportUnknown);
    object.Reflect(r);
    if (reportUnknown) r.ReportUnknownKeys();
    return problems.size() == before;
}

std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e) {
    size_t line = 1, column = 1;
    // The error position can lie past the end when the text stops too early, hence the cap; a
    // position of 0 must not wrap around when 1 is taken off.
    const size_t end = std::min(text.size(), e.byte > 0 ? e.byte - 1 : 0);
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string what = e.what();
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: ". Only
    // that prefix goes: the reason after it has ": " of its own ("...invalid literal; last read: 'r'").
    const size_t at = what.find(" column ");
    if (const size_t pos = what.find(": ", at == std::string::npos ? 0 : at); pos != std::string::npos)
        what = what.substr(pos + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

namespace {
/// The deepest nesting of objects and arrays in `text`, outside strings; stops counting past `limit`.
/// A scan of its own: nlohmann's parser callback would do it too, but costs time quadratic in the
/// length of an array.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // "[[1],{}]" reaches 2. With limit 2, "[[[[" stops the scan at 3, which is enough for
            // the caller to refuse it.
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

// The depth check comes before the parser, so text nested too deeply never becomes a tree; exactly
// maxDepth levels are still accepted. Library exceptions become `error` and nullopt, with the
// general handler last because the two before it catch types derived from it.
std::optional<Json> ParseJsonText(const std::string& text, std::string& error, int maxDepth) {
    if (NestingDepth(text, maxDepth) > maxDepth) {
        error = "objects and arrays are nested more than " + std::to_string(maxDepth) + " deep";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = DescribeParseError(text, e);
    } catch (const nlohmann::json::out_of_range&) {
        // nlohmann reports a number beyond a double's range (1e999) this way, with no position.
        error = "a number in it is too large to be read";
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

// Text that does not parse, or whose top level is no object, adds one problem and leaves `object`
// untouched.
bool LoadFromJsonText(Reflectable& object, const std::string& text, std::vector<JsonProblem>& problems) {
    std::string error;
    std::optional<Json> json = ParseJsonText(text, error);
    if (!json) {
        problems.push_back({"(text)", "does not parse: " + error});
        return false;
    }
    if (!json->is_object()) {
        problems.push_back({"(top level)", std::string("expected an object, found ") + TypeName(*json)});
        return false;
    }
    return LoadFromJson(object, *json, problems);
}

} // namespace engine
