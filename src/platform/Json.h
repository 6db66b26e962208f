#pragma once
// JSON for data objects, through their Reflect methods.
// Writing keeps declaration order. Loading overwrites an existing object: a key the text lacks leaves
// the field as it is, a key no field has is ignored, an array replaces the whole array, and the top
// level must be an object. A value of the wrong type is reported with its key path and the field keeps
// its value, so the caller can keep the text aside and nothing is lost.
#include "platform/Reflect.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

/// One thing wrong in a loaded text: where ("playerData.moneyVal") and what.
struct JsonProblem {
    std::string where;
    std::string what;
};

/// The object's fields as a JSON object, in declaration order. Floats are written with the shortest
/// decimal text that reads back as the same 32-bit float.
Json ToJson(Reflectable& object);

/// Overwrites the fields of `object` named in `json`. Problems are appended to `problems`; returns
/// true when there were none.
/// With `reportUnknown`, every key of the text that no field has is reported too (level files, where
/// a misspelt field is a mistake; a save may hold fields of a later version).
bool LoadFromJson(Reflectable& object, const Json& json, std::vector<JsonProblem>& problems,
                  const std::string& path = "", bool reportUnknown = false);

/// Objects and arrays nested deeper than this are refused by ParseJsonText; no file of ours comes near.
constexpr int kMaxJsonDepth = 64;

/// Parses outside text. Every failure (bad syntax, a number beyond a double, nesting deeper than
/// `maxDepth`) gives nullopt and a message for people in `error`, never an exception.
std::optional<Json> ParseJsonText(const std::string& text, std::string& error, int maxDepth = kMaxJsonDepth);

/// A number that a 32-bit float holds: finite and within the float range.
bool IsFloat(const Json& j);

/// Parses `text` and overwrites `object` with it. A text that does not parse, or whose top level is
/// not an object, leaves `object` untouched and reports why (with the line and column).
bool LoadFromJsonText(Reflectable& object, const std::string& text, std::vector<JsonProblem>& problems);

/// A parse failure of nlohmann as "line L, column C: message".
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e);

/// A 32-bit float as the double whose shortest text is the float's shortest text (1.1f -> 1.1).
double FloatForJson(float value);

} // namespace engine
