#pragma once
// Named fields for data objects and components, visited in declaration order. One Reflect method per
// type serves the save file, the level files (per-instance authored values) and the state dump, so the
// field names are written down once.
#include <glm/glm.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class FieldVisitor;

/// A type whose fields can be read from and written to JSON by name.
class Reflectable {
public:
    virtual ~Reflectable() = default;
    /// Visits every field in declaration order: `v.Field("speed", speed);`.
    virtual void Reflect(FieldVisitor& v) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, glm::vec3& value) = 0;
    virtual void Field(const char* name, std::vector<int>& value) = 0;
    virtual void Field(const char* name, std::vector<float>& value) = 0;
    /// A nested record, written as a JSON object.
    virtual void Field(const char* name, Reflectable& record) = 0;

    /// Enumerations are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        int v = static_cast<int>(value);
        Field(name, v);
        value = static_cast<E>(v);
    }
};

} // namespace engine
