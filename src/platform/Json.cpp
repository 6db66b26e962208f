/*
 * Converts reflected objects to and from JSON by handing a field visitor to their Reflect method:
 * Writer copies fields into a JSON object, Reader looks each field up by name and overwrites it.
 * Nested objects recurse through ToJson and LoadFromJson, the key path growing on the way down and
 * every problem landing in one shared list. LoadFromJsonText parses first and then joins the same
 * route. A value of the wrong type costs only its own field; the others still load.
 */
#include "platform/Json.h"

#include "platform/NumberFormat.h"

#include <charconv>
#include <cstdlib>

namespace engine {

double FloatForJson(float value) {
#ifdef __EMSCRIPTEN__
    // The browser's C++ library has no floating-point to_chars.
    return std::strtod(ShortestFloatText(value, false).c_str(), nullptr);
#else
    // Widening 1.1f directly gives about 1.10000002384, and the JSON text would show all those
    // digits. Going through the shortest text "1.1" gives the double that prints as 1.1. Infinity
    // and NaN pass through unchanged; nlohmann dumps them as null, which Reader then reports as a
    // wrong type.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
#endif
}

namespace {

Json VecToJson(const glm::vec3& v) {
    return Json::array({FloatForJson(v.x), FloatForJson(v.y), FloatForJson(v.z)});
}

// Fills `out` in the order Reflect visits the fields. The references are non-const only because
// Reader shares the interface; nothing is written through them here.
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
    // Signed, unsigned and floating-point values are separate kinds in nlohmann and all end up
    // here.
    default:
        return "a number";
    }
}

// Each Field overload leaves the target alone when the key is absent, and calls Wrong without
// touching it when the type does not fit. The JSON and the problem list are held by reference, so
// both must outlive the reader.
class Reader : public FieldVisitor {
public:
    Reader(const Json& j, std::vector<JsonProblem>& p, const std::string& path)
        : in(j), problems(p), base(path) {}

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
            if (j->is_number())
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
            if (j->is_array() && j->size() == 3 && (*j)[0].is_number() && (*j)[1].is_number() &&
                (*j)[2].is_number())
                v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
            else
                Wrong(n, "an array of three numbers", *j);
        }
    }
    void Field(const char* n, std::vector<int>& v) override {
        if (const Json* j = Find(n)) {
            bool ok = j->is_array();
            // Every element is checked before any is stored, so [1, 2, "x"] leaves the old vector
            // whole instead of half replaced. Testing `ok` first also keeps a non-array from being
            // indexed.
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
                ok = (*j)[i].is_number();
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
                LoadFromJson(r, *j, problems, Path(n));
            else
                Wrong(n, "an object", *j);
        }
    }
    using FieldVisitor::Field;

private:
    static bool FitsInt(const Json& j) {
        // Unsigned values need their own test first: 18446744073709551615 read as int64_t would
        // turn into -1 and pass the range check below.
        if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
        const int64_t x = j.get<int64_t>();
        return x >= INT32_MIN && x <= INT32_MAX;
    }
    static bool IsWholeInt(double d) {
        return d == static_cast<double>(static_cast<int64_t>(d)) && d >= INT32_MIN && d <= INT32_MAX;
    }
    const Json* Find(const char* n) const {
        // A key that is present with the value null is still found, so it is reported as a wrong
        // type rather than treated as absent.
        auto it = in.find(n);
        return it == in.end() ? nullptr : &*it;
    }
    std::string Path(const char* n) const { return base.empty() ? n : base + "." + n; }
    void Wrong(const char* n, const char* expected, const Json& got) {
        problems.push_back({Path(n), std::string("expected ") + expected + ", found " + TypeName(got)});
    }

    const Json& in;
    std::vector<JsonProblem>& problems;
    std::string base;
};

} // namespace

Json ToJson(Reflectable& object) {
    Writer w;
    object.Reflect(w);
    // A member is not moved implicitly on return, so without std::move the whole tree would be
    // copied.
    return std::move(w.out);
}

bool LoadFromJson(Reflectable& object, const Json& json, std::vector<JsonProblem>& problems,
                  const std::string& path) {
    // The list may already hold entries from earlier loads or outer objects, so success means that
    // this call added none, not that the list is empty.
    const size_t before = problems.size();
    if (!json.is_object()) {
        problems.push_back({path.empty() ? "(top level)" : path,
                            std::string("expected an object, found ") + TypeName(json)});
        return false;
    }
    Reader r(json, problems, path);
    object.Reflect(r);
    return problems.size() == before;
}

std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e) {
    size_t line = 1, column = 1;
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
    // nlohmann prefixes "[json.exception.parse_error.101] parse error at line 1, column 2: "
    if (auto pos = what.rfind(": "); pos != std::string::npos) what = what.substr(pos + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

bool LoadFromJsonText(Reflectable& object, const std::string& text, std::vector<JsonProblem>& problems) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        problems.push_back({"(text)", "does not parse: " + DescribeParseError(text, e)});
        return false;
    }
    if (!json.is_object()) {
        problems.push_back({"(top level)", std::string("expected an object, found ") + TypeName(json)});
        return false;
    }
    // From here on the object may be partly overwritten even when the result is false, since
    // fields that fit are stored beside those reported.
    return LoadFromJson(object, json, problems);
}

} // namespace engine
