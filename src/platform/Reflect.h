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
class FieldChecks;

/// A type whose fields can be read from and written to JSON by name.
class Reflectable {
public:
    virtual ~Reflectable() = default;
    /// Visits every field in declaration order: `v.Field("speed", speed);`.
    virtual void Reflect(FieldVisitor& v) = 0;
    /// After a load from outside text: puts every field that left its sound range back into it and
    /// says so through `checks`. The default accepts anything the field's type can hold.
    virtual void CheckFields(FieldChecks& checks) { (void)checks; }
};

/// Range checks of loaded values. Each check that has to change a value records the field, what was
/// wrong and the value that replaced it, so the loader can name them in its message.
class FieldChecks {
public:
    struct Problem {
        std::string field;
        std::string what;
    };

    /// `value` kept within [lo, hi]; outside (or not finite) it becomes `fallback`.
    void Range(const char* field, int& value, int lo, int hi, int fallback);
    void Range(const char* field, float& value, float lo, float hi, float fallback);
    /// Every component within [lo, hi] and finite; a bad component becomes the fallback's.
    void Range(const char* field, glm::vec3& value, float lo, float hi, const glm::vec3& fallback);
    /// Enumerations: the integer value within [lo, hi].
    template <class E>
    requires std::is_enum_v<E>
    void Range(const char* field, E& value, E lo, E hi, E fallback) {
        int v = static_cast<int>(value);
        Range(field, v, static_cast<int>(lo), static_cast<int>(hi), static_cast<int>(fallback));
        value = static_cast<E>(v);
    }
    /// Records a problem found by a check of the caller's own.
    void Report(std::string field, std::string what) {
        problems_.push_back({std::move(field), std::move(what)});
    }
    /// Checks a nested record, its field names prefixed with `field` and a dot.
    void Nested(const char* field, Reflectable& record);

    const std::vector<Problem>& problems() const { return problems_; }
    bool empty() const { return problems_.empty(); }

private:
    std::vector<Problem> problems_;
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
