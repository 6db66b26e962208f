#include "platform/Resources.h"

#include "platform/Log.h"

#include <cxxabi.h>
#include <fstream>
#include <sstream>
#include <typeindex>
#include <unordered_map>

namespace engine {

Resources::Resources(App& app) : app_(app) {}

void Resources::RegisterTemplate(const std::string& name, Builder builder) {
    templates_[name] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& name) const {
    return templates_.count(name) || FileFor(name);
}

void Resources::MapFolder(const std::string& prefix, std::filesystem::path folder) {
    folders_[prefix] = std::move(folder);
}

std::optional<std::filesystem::path> Resources::FileFor(const std::string& name) const {
    for (const auto& [prefix, folder] : folders_) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            return folder / (name.substr(prefix.size()) + ".json");
    }
    return std::nullopt;
}

const std::string& Resources::ShortTypeName(const Component& component) {
    static std::unordered_map<std::type_index, std::string> cache;
    const std::type_info& type = typeid(component);
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (auto pos = full.rfind("::"); pos != std::string::npos) full = full.substr(pos + 2);
    return cache.emplace(type, std::move(full)).first->second;
}

void Resources::ApplyFields(GameObject& root, const Json& fields, const std::string& where) {
    if (!fields.is_object()) {
        Warning(where + ": \"fields\" must be an object of component names");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        const size_t colon = key.rfind(':');
        GameObject* target = &root;
        std::string typeName = key;
        if (colon != std::string::npos) {
            Transform* t = root.transform().Find(key.substr(0, colon));
            if (!t) {
                Warning(where + ".fields: no child '" + key.substr(0, colon) + "' in this template; \"" +
                        key + "\" is ignored");
                continue;
            }
            target = &t->gameObject();
            typeName = key.substr(colon + 1);
        }
        Component* found = nullptr;
        for (const auto& c : target->components()) {
            if (ShortTypeName(*c) == typeName) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            Warning(where + ".fields: the object has no component '" + typeName + "'; \"" + key +
                    "\" is ignored");
            continue;
        }
        std::vector<JsonProblem> problems;
        LoadFromJson(*found, it.value(), problems, where + ".fields." + key);
        for (const auto& p : problems)
            Warning(p.where + ": " + p.what + "; the template's value is kept");
    }
}

GameObject* Resources::Build(const std::string& name, Transform& under, const Json* fields,
                             const std::string& where) {
    GameObject* root = nullptr;
    if (auto it = templates_.find(name); it != templates_.end()) {
        root = it->second(app_.world(), under);
    } else if (auto file = FileFor(name)) {
        root = BuildFromFile(name, *file, under);
    } else {
        Warning(where + ": there is no template named '" + name + "'");
        return nullptr;
    }
    if (root && fields) ApplyFields(*root, *fields, where);
    return root;
}

GameObject* Resources::Instantiate(const std::string& name, const Placement& placement) {
    World& world = app_.world();
    GameObject* root = Build(name, world.staging(), placement.fields, name);
    if (!root) return nullptr;
    Transform& t = root->transform();
    // The staging holder sits at the origin, so a local pose there is the world pose.
    if (placement.position) t.SetLocalPosition(*placement.position);
    if (placement.rotation) t.SetLocalRotation(*placement.rotation);
    const bool worldPose = placement.position || placement.rotation;
    t.SetParent(placement.parent, worldPose); // leaving staging activates the tree
    return root;
}

GameObject* Resources::Instantiate(const std::string& name) {
    return Instantiate(name, Placement{});
}

namespace {
bool ReadVec3(const Json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    return true;
}
} // namespace

void Resources::BuildEntries(const Json& list, Transform& parent, const std::string& where) {
    if (!list.is_array()) {
        Warning(where + ": expected an array of objects");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            Warning(at + ": expected an object; the entry is skipped");
            continue;
        }
        auto tmpl = e.find("template");
        if (tmpl == e.end() || !tmpl->is_string()) {
            Warning(at + ".template: missing or not a text; the entry is skipped");
            continue;
        }
        const Json* fields = nullptr;
        if (auto f = e.find("fields"); f != e.end()) fields = &*f;
        GameObject* o = Build(tmpl->get<std::string>(), parent, fields, at);
        if (!o) continue;
        Transform& t = o->transform();
        if (t.parent() != &parent) t.SetParent(&parent, false);
        glm::vec3 v;
        if (auto p = e.find("position"); p != e.end()) {
            if (ReadVec3(*p, v))
                t.SetLocalPosition(v);
            else
                Warning(at + ".position: expected [x, y, z]; the template's position is kept");
        }
        if (auto r = e.find("rotation"); r != e.end()) {
            if (ReadVec3(*r, v))
                t.SetLocalEulerAngles(v);
            else
                Warning(
                    at +
                    ".rotation: expected Euler angles [x, y, z] in degrees; the template's rotation is kept");
        }
        if (auto s = e.find("scale"); s != e.end()) {
            if (ReadVec3(*s, v))
                t.SetLocalScale(v);
            else
                Warning(at + ".scale: expected [x, y, z]; the template's scale is kept");
        }
        if (auto n = e.find("name"); n != e.end() && n->is_string()) o->name = n->get<std::string>();
        if (auto a = e.find("active"); a != e.end()) {
            if (a->is_boolean())
                o->SetActive(a->get<bool>());
            else
                Warning(at + ".active: expected true or false");
        }
        if (auto c = e.find("children"); c != e.end()) BuildEntries(*c, t, at + ".children");
    }
}

GameObject* Resources::BuildFromFile(const std::string& name, const std::filesystem::path& file,
                                     Transform& under) {
    const std::string label = file.string();
    const std::string baseName = file.stem().string();
    auto emptyRoot = [&](const std::string& rootTemplate) -> GameObject* {
        GameObject* root = nullptr;
        if (!rootTemplate.empty() && templates_.count(rootTemplate))
            root = templates_[rootTemplate](app_.world(), under);
        if (!root) root = app_.world().CreateObject(baseName, &under);
        root->name = baseName;
        return root;
    };
    const std::string fallbackRoot = templates_.count(name + "#root") ? name + "#root" : folderRootTemplate_;
    std::ifstream in(file);
    if (!in) {
        Warning(label + ": cannot open the file for '" + name + "'; an empty level stands in its place");
        return emptyRoot(fallbackRoot);
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Warning(label + ": " + DescribeParseError(text, e) + "; an empty level stands in its place");
        return emptyRoot(fallbackRoot);
    }
    if (!doc.is_object()) {
        Warning(label +
                ": the top level must be an object with \"objects\"; an empty level stands in its place");
        return emptyRoot(fallbackRoot);
    }
    std::string rootTemplate = fallbackRoot;
    if (auto r = doc.find("root"); r != doc.end()) {
        if (r->is_string() && templates_.count(r->get<std::string>()))
            rootTemplate = r->get<std::string>();
        else
            Warning(label + ": \"root\" names no known template; the default root is used");
    }
    GameObject* root = emptyRoot(rootTemplate);
    if (auto f = doc.find("fields"); f != doc.end()) ApplyFields(*root, *f, label);
    if (auto objs = doc.find("objects"); objs != doc.end())
        BuildEntries(*objs, root->transform(), label + ": objects");
    else
        Warning(label + ": no \"objects\" list; the level is empty");
    return root;
}

} // namespace engine
