// Index:
//   the registry             templates and mapped folders; plain file names; short type names
//   fields                   ApplyFields: authored values written into components, checked
//   building                 Build (a template or a file), the chain of files in messages, Instantiate
//   level files              entries and their keys, placed one by one (BuildEntries); crowded spots
//                            thinned; physics parts counted; the stop flag
//   reading                  each file read and parsed once per load (Read)
#include "platform/Resources.h"

#include "platform/FileIo.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cxxabi.h>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace engine {

Resources::Resources(App& app) : app_(app) {}

void Resources::RegisterTemplate(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder. Build looks here before it looks for a file,
    // so a registered template hides a document or a file of the same name.
    templates_[name] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& name) const {
    // For a mapped name this only says that FileFor can form a path. Whether the file exists and
    // parses is found out in Read.
    return templates_.count(name) || FileFor(name);
}

std::vector<std::string> Resources::TemplateNames() const {
    std::vector<std::string> names;
    names.reserve(templates_.size());
    for (const auto& [name, builder] : templates_)
        names.push_back(name);
    return names;
}

void Resources::MapFolder(const std::string& prefix, std::filesystem::path folder) {
    folders_[prefix] = std::move(folder);
}

bool Resources::IsPlainFileName(const std::string& rest) {
    // The part after the prefix must be 1 to 100 characters and not start with a dot, which also
    // refuses "." and "..". As '/' and '\' are not in the accepted set below, the result cannot
    // name a subfolder: "a/b" fails at its second character.
    if (rest.empty() || rest.size() > 100 || rest.front() == '.') return false;
    for (const char c : rest) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return rest.find("..") == std::string::npos;
}

namespace {
std::filesystem::path DocumentLabel(const std::string& name) {
    // The suffix keeps made documents apart from mapped files, whose paths end in ".json". The
    // same label is the key in documents_, the path FileFor returns and the path Read looks up, so
    // all three must go through this function.
    return name + " (made)";
}
} // namespace

void Resources::ProvideDocument(const std::string& name, Json doc) {
    // Kept as a shared const value, so a later call under the same name swaps the entry while a
    // build that holds the earlier document can finish with it.
    documents_[DocumentLabel(name)] = std::make_shared<const Json>(std::move(doc));
}

void Resources::ForgetDocument(const std::string& name) {
    documents_.erase(DocumentLabel(name));
}

std::optional<std::filesystem::path> Resources::FileFor(const std::string& name) const {
    // Made documents come first and stand in for a file of the same name. The label is only built
    // when there are any.
    if (!documents_.empty()) {
        std::filesystem::path label = DocumentLabel(name);
        if (documents_.count(label)) return label;
    }
    for (const auto& [prefix, folder] : folders_) {
        // Only a plain file name inside the mapped folder: "Levels/../../x" must not reach outside it.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            IsPlainFileName(name.substr(prefix.size())))
            return folder / (name.substr(prefix.size()) + ".json");
    }
    return std::nullopt;
}

const std::string& Resources::ShortTypeName(const Component& component) {
    // typeid on a reference to a polymorphic object gives its dynamic type, so the name is that of
    // the derived component and not "Component".
    return ShortTypeName(typeid(component));
}

const std::string& Resources::ShortTypeName(const std::type_info& type) {
    // Demangling allocates, so each type is done once. References to the elements of an
    // unordered_map survive rehashing, which lets callers keep the returned name.
    static std::unordered_map<std::type_index, std::string> cache;
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle returns a malloc'ed buffer that the caller must free; on failure it is null,
    // which free accepts. The mangled name is then used as it is.
    std::free(demangled);
    // Keeps what follows the last "::", so "engine::Collider" becomes "Collider", the form that
    // level files use. Two types that differ only in their namespace therefore share one name
    // here.
    if (auto pos = full.rfind("::"); pos != std::string::npos) full = full.substr(pos + 2);
    return cache.emplace(type, std::move(full)).first->second;
}

// Each key is a component name for the root itself, or a child and a component name joined by a
// colon. Every key stands alone: one that finds no target is reported and skipped, and the rest
// still apply.
void Resources::ApplyFields(GameObject& root, const Json& fields, const std::string& where,
                            const std::string& who) {
    if (!fields.is_object()) {
        Warning(where + who + ": \"fields\" must be an object of component names");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        // The last colon splits the key, so "Gun:Collider" looks up the child "Gun" and then its
        // component "Collider". Without a colon the whole key is the component name.
        const size_t colon = key.rfind(':');
        GameObject* target = &root;
        std::string typeName = key;
        if (colon != std::string::npos) {
            Transform* t = root.transform().Find(key.substr(0, colon));
            if (!t) {
                Warning(where + ".fields" + who + ": no child '" + key.substr(0, colon) +
                        "' in this template; \"" + key + "\" is ignored");
                continue;
            }
            target = &t->gameObject();
            typeName = key.substr(colon + 1);
        }
        Component* found = nullptr;
        for (const auto& c : target->components()) {
            // The first component with this name takes the values. A second one of the same type
            // on the object cannot be reached by a key.
            if (ShortTypeName(*c) == typeName) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            Warning(where + ".fields" + who + ": the object has no component '" + typeName + "'; \"" + key +
                    "\" is ignored");
            continue;
        }
        std::vector<JsonProblem> problems;
        LoadFromJson(*found, it.value(), problems, where + ".fields." + key, true);
        for (const auto& p : problems)
            Warning(p.where + who + ": " + p.what +
                    (p.what.ends_with("ignored") ? "" : "; the template's value is kept"));
        FieldChecks checks;
        // Runs after the load because a value can have the right JSON type and still be out of
        // range. CheckFields puts such values right in the component, and the messages name what
        // it changed.
        found->CheckFields(checks);
        for (const auto& p : checks.problems())
            Warning(where + ".fields." + key + "." + p.field + who + ": " + p.what);
    }
}

void Component::CheckOwnFields() {
    FieldChecks checks;
    CheckFields(checks);
    // Leaves before the path is put together, so a component with sound fields pays nothing for
    // the message.
    if (checks.empty()) return;
    std::string place;
    // Climbs from the object to its topmost ancestor, putting each name in front: for C under B
    // under A the path grows as "C", "B/C", "A/B/C".
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (t->gameObject().isStaging_) break; // the holder of trees being built is no place
        place = place.empty() ? t->gameObject().name : t->gameObject().name + "/" + place;
    }
    for (const auto& p : checks.problems())
        Warning(Quote(place) + ": " + Resources::ShortTypeName(*this) + "." + p.field + ": " + p.what);
}

// Finds the builder or the file for a name and builds it under the given parent. Null means that
// nothing was built, and apart from a refusal handed to the caller the reason has then been logged
// here or further down. BuildEntries calls this for each entry and a file calls BuildEntries, so
// the two recurse through each other; building_ keeps that finite.
GameObject* Resources::Build(const std::string& name, Transform& under, const Json* fields,
                             const std::string& where, const std::string& who) {
    GameObject* root = nullptr;
    if (auto it = templates_.find(name); it != templates_.end()) {
        root = it->second(app_.world(), under);
    } else if (auto file = FileFor(name)) {
        // building_ holds the names of the files being built, outermost first. If A includes B and
        // B includes A, the chain is "A -> B" when A comes up again, and the message shows "A -> B
        // -> A". Templates built by code are not on the chain.
        for (const std::string& open : building_) {
            if (open == name) {
                Warning(where + who + ": the template " + Quote(name) + " is already being built here (" +
                        Chain() + " -> " + name +
                        "); a template cannot contain itself, the entry is skipped");
                return nullptr;
            }
        }
        // The check above stops loops; this one bounds a long chain of different files, each of
        // which costs several stack frames.
        if (building_.size() >= kMaxTemplateNesting) {
            Warning(where + who + ": templates nested more than " + std::to_string(kMaxTemplateNesting) +
                    " deep (" + Chain() + " -> " + name + "); the entry is skipped");
            return nullptr;
        }
        building_.push_back(name);
        root = BuildFromFile(name, *file, under);
        building_.pop_back();
    } else {
        // Nothing matched. If the name starts with a mapped prefix, then FileFor turned it down
        // for its form, so the message explains the naming rule instead of calling the template
        // unknown.
        bool mapped = false;
        for (const auto& [prefix, folder] : folders_)
            mapped = mapped || name.compare(0, prefix.size(), prefix) == 0;
        if (mapped)
            Warning(where + who + ": " + Quote(name) +
                    " is not a template: after its folder it must be a plain file name (letters, digits, "
                    "'_', '-', '.', no '..' or '/'); the entry is skipped");
        else
            Warning(where + who + ": there is no template named " + Quote(name));
        return nullptr;
    }
    // Applied last, so the values of the including entry win over those the template's builder or
    // the file's own "fields" have set.
    if (root && fields) ApplyFields(*root, *fields, where, who);
    return root;
}

std::string Resources::Chain() const {
    std::string chain;
    // Joins the open files with arrows, outermost first; empty while no file is being built.
    for (const std::string& n : building_)
        chain += (chain.empty() ? "" : " -> ") + n;
    return chain;
}

// Builds the whole tree under the staging holder, thins crowded spots, sets the pose and only then
// moves the tree to its parent. Counters, the read cache and the list of placed entries belong to
// the outermost call; a nested call shares them and must not reset them.
GameObject* Resources::Instantiate(const std::string& name, const Placement& placement) {
    World& world = app_.world();
    // The limits count one whole load; a template instantiated from inside a load's component adds to it.
    const bool outermost = instantiating_++ == 0;
    if (outermost) {
        objectsBuilt_ = 0;
        // The world may already hold objects from before, so the limit is measured as growth from
        // this count.
        sceneObjectsAtStart_ = world.objectCount();
        sceneObjectsWarned_ = false;
        collidersBuilt_ = 0;
        collidersWarned_ = false;
        bytesRead_ = 0;
        stopped_ = false;
        // Points at the caller's own string for the length of this call. It is emptied first, so
        // text in it afterwards means that the file itself was refused.
        refusal_ = placement.refusal;
        if (refusal_) refusal_->clear();
    }
    GameObject* root = Build(name, world.staging(), placement.fields, Printable(name));
    if (outermost) {
        // Must come before placed_ is cleared, and while the root is still in staging at the
        // origin, where the positions it compares are relative to the root.
        if (root) ThinCrowdedSpots();
        // These hold raw object pointers that are only good for this load, so they are emptied
        // whether or not a root was built.
        placed_.clear();
        entrySet_.clear();
        readThisLoad_.clear(); // a parsed file can be many times its size; keep none between loads
        refusal_ = nullptr;
    }
    // Comes before the early return, so a failed load also brings the count back to zero and the
    // next call counts as outermost again.
    --instantiating_;
    if (!root) return nullptr;
    Transform& t = root->transform();
    // The staging holder sits at the origin, so a local pose there is the world pose.
    if (placement.position) t.SetLocalPosition(*placement.position);
    if (placement.rotation) t.SetLocalRotation(*placement.rotation);
    // With a position or rotation given, the pose set above is kept as a world pose when the
    // parent changes. With neither, the template's local pose carries over and is read relative to
    // the new parent.
    const bool worldPose = placement.position || placement.rotation;
    t.SetParent(placement.parent, worldPose); // leaving staging activates the tree
    return root;
}

GameObject* Resources::Instantiate(const std::string& name) {
    return Instantiate(name, Placement{});
}

namespace {

/// Limits of a placed object's pose; no level comes near them.
constexpr float kMaxPosition = 100000.0f; // world units from the origin
constexpr float kMaxAngle = 36000.0f;     // degrees (a hundred turns)
// The lower bound is above zero, so zero and negative scales are turned down along with tiny ones.
constexpr float kMinScale = 0.001f;
constexpr float kMaxScale = 1000.0f;

/// Reads [x, y, z]; every component finite and within [lo, hi], else a message for people.
bool ReadVec3(const Json& j, float lo, float hi, glm::vec3& out, std::string& why) {
    if (!j.is_array() || j.size() != 3) {
        why = "expected [x, y, z]";
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!IsFloat(j[i])) {
            why = j[i].is_number() ? "a number is too large or not finite" : "expected [x, y, z] of numbers";
            return false;
        }
        const float f = j[i].get<float>();
        // Written as a negated "inside" test so that a NaN, for which every comparison is false,
        // is refused too.
        if (!(f >= lo && f <= hi)) {
            why = "each value must be from " + FormatGeneral(lo) + " to " + FormatGeneral(hi);
            return false;
        }
        // Components are stored as they pass, so after a failure `out` may be partly changed;
        // callers use it only when the result is true.
        out[static_cast<glm::length_t>(i)] = f;
    }
    return true;
}

// The keys BuildEntries understands, in the order the warning lists them. A new key must be added
// here as well, or each entry that uses it is reported as unknown.
constexpr const char* kEntryKeys[] = {"template", "name",   "position", "rotation",
                                      "scale",    "active", "fields",   "children"};
constexpr const char* kFileKeys[] = {"root", "objects", "fields"};

// The array's length is deduced from the argument, so one function serves both key lists. Unknown
// keys are only reported, and the load goes on.
template <size_t N>
void WarnUnknownKeys(const Json& object, const char* const (&known)[N], const std::string& at) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (ok) continue;
        std::string list;
        for (const char* k : known)
            list += (list.empty() ? "" : ", ") + std::string(k);
        Warning(at + ": unknown key " + Quote(it.key()) + " is ignored (known: " + list + ")");
    }
}

/// " ('Raise left')" for an entry with a name, else its template and which of that template it is
/// (" (FreeStack #3)"), so a message leads to the object without counting entries by hand.
std::string EntryLabel(const Json& entry, std::map<std::string, int>& seen) {
    if (!entry.is_object()) return {};
    auto tmpl = entry.find("template");
    const std::string kind = tmpl != entry.end() && tmpl->is_string() ? tmpl->get<std::string>() : "";
    // Counted before the name is looked at, so named entries use up a number too: after two named
    // FreeStack entries, an unnamed one is "#3".
    const int nth = kind.empty() ? 0 : ++seen[kind];
    if (auto n = entry.find("name"); n != entry.end() && n->is_string() && !n->get<std::string>().empty())
        return " (" + (kind.empty() ? "" : Printable(kind) + " ") + Quote(n->get<std::string>()) + ")";
    if (kind.empty()) return {};
    return " (" + Printable(kind) + " #" + std::to_string(nth) + ")";
}

} // namespace

// Places the entries of one list in order, calling itself for "children". A bad entry is skipped
// and a bad value leaves the template's own in place, each with a warning that carries the path,
// such as "objects[2].children[0]", so one mistake does not cost the rest of the level.
void Resources::BuildEntries(const Json& list, Transform& parent, const std::string& where, int depth) {
    if (!list.is_array()) {
        Warning(where + ": expected an array of objects");
        return;
    }
    // A file's own list starts at depth 0, and each included file starts at 0 again. Nesting
    // through files is bounded separately, in Build.
    if (depth > kMaxChildDepth) {
        Warning(where + ": \"children\" nested more than " + std::to_string(kMaxChildDepth) +
                " deep; these entries are skipped");
        return;
    }
    std::map<std::string, int> seen; // entries of each template so far, to name unnamed ones
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        const std::string who = EntryLabel(e, seen);
        if (!e.is_object()) {
            Warning(at + who + ": expected an object; the entry is skipped");
            continue;
        }
        auto tmpl = e.find("template");
        if (tmpl == e.end() || !tmpl->is_string()) {
            Warning(at + who + ".template: missing or not a text; the entry is skipped");
            continue;
        }
        WarnUnknownKeys(e, kEntryKeys, at + who);
        if (StopAsked()) return;
        // Counts every object the world gained since the load began, including those that
        // templates make inside themselves, and not just the entries.
        if (app_.world().objectCount() - sceneObjectsAtStart_ >= limits_.sceneObjects) {
            if (!sceneObjectsWarned_)
                Warning(at + who + ": more than " + std::to_string(limits_.sceneObjects) +
                        " scene objects built in one load; this and every later entry is skipped");
            sceneObjectsWarned_ = true;
            continue;
        }
        // An entry's parts are known only once it is built, so the check falls on the next one.
        // With a limit of 10 and 8 counted, an entry with 5 parts is kept and brings the count to
        // 13; the entry after it is skipped.
        if (collidersBuilt_ > limits_.physicsParts) {
            if (!collidersWarned_)
                Warning(
                    at + who + ": more than " + std::to_string(limits_.physicsParts) +
                    " physics parts (volumes and bodies) in one load; this and every later entry is skipped");
            collidersWarned_ = true;
            continue;
        }
        if (objectsBuilt_ >= limits_.entries) {
            // The count equals the limit only the first time this is reached. The increment then
            // moves it past, so the warning comes once.
            if (objectsBuilt_++ == limits_.entries)
                Warning(at + who + ": more than " + std::to_string(limits_.entries) +
                        " objects in one load; this and every later entry is skipped");
            continue;
        }
        ++objectsBuilt_;
        const Json* fields = nullptr;
        if (auto f = e.find("fields"); f != e.end()) fields = &*f;
        GameObject* o = Build(tmpl->get<std::string>(), parent, fields, at, who);
        if (!o) continue;
        // The label is stored with the object because ThinCrowdedSpots runs after the whole tree
        // is built, when the place in the file is no longer at hand.
        placed_.push_back({o, at + who});
        entrySet_.insert(o);
        // Entries included through this one were counted as they were placed.
        collidersBuilt_ += OwnColliders(*o);
        Transform& t = o->transform();
        // A builder may have attached its object elsewhere. False keeps the local pose, which the
        // file's values below are relative to.
        if (t.parent() != &parent) t.SetParent(&parent, false);
        glm::vec3 v;
        std::string why;
        if (auto p = e.find("position"); p != e.end()) {
            if (ReadVec3(*p, -kMaxPosition, kMaxPosition, v, why))
                t.SetLocalPosition(v);
            else
                Warning(at + ".position" + who + ": " + why + "; the template's position is kept");
        }
        if (auto r = e.find("rotation"); r != e.end()) {
            if (ReadVec3(*r, -kMaxAngle, kMaxAngle, v, why))
                t.SetLocalEulerAngles(v);
            else
                Warning(at + ".rotation" + who + ": " + why +
                        " (Euler angles in degrees); the template's rotation is kept");
        }
        if (auto sc = e.find("scale"); sc != e.end()) {
            if (ReadVec3(*sc, kMinScale, kMaxScale, v, why))
                t.SetLocalScale(v);
            else
                Warning(at + ".scale" + who + ": " + why + "; the template's scale is kept");
        }
        if (auto n = e.find("name"); n != e.end()) {
            if (n->is_string())
                o->name = n->get<std::string>();
            else
                Warning(at + who + ".name: expected a text; the template's name is kept");
        }
        if (auto a = e.find("active"); a != e.end()) {
            if (a->is_boolean())
                o->SetActive(a->get<bool>());
            else
                Warning(at + who + ".active: expected true or false");
        }
        // Comes last, after this entry's own parts were counted, so its children are not in the
        // tree during that walk and are counted as entries of their own.
        if (auto c = e.find("children"); c != e.end()) BuildEntries(*c, t, at + ".children", depth + 1);
    }
}

// Divides space into cubes of kSpotSize, counts the load's entries in each and destroys those
// beyond kMaxEntriesPerSpot, in the order they were placed.
void Resources::ThinCrowdedSpots() {
    struct Spot {
        int entries = 0;
        std::string firstCut;
    };
    std::map<std::array<int64_t, 3>, Spot> spots;
    std::vector<std::pair<std::array<int64_t, 3>, glm::vec3>> crowded;
    auto cellOf = [](float v) {
        // Far beyond the pose limits only through nested scales; all such places count as one spot.
        const float c = std::isfinite(v) ? std::clamp(v / kSpotSize, -1e15f, 1e15f) : 1e15f;
        // Floor and not a plain cast, which would round toward zero and merge the cells on both
        // sides of it. With a kSpotSize of 0.5, 1.2 falls in cell 2 and -0.1 in cell -1. The clamp
        // to 1e15 keeps the result within int64_t.
        return static_cast<int64_t>(std::floor(c));
    };
    for (const PlacedEntry& e : placed_) {
        // An entry that is being destroyed, or sits under one that is, goes away anyway; it must
        // not use up a place at its spot or be cut again.
        bool gone = false;
        for (const Transform* t = &e.object->transform(); t && !gone; t = t->parent())
            gone = t->gameObject().isDestroying();
        if (gone) continue;
        // Staging sits at the origin, so this is the place relative to the load's root.
        const glm::vec3 p = e.object->transform().position();
        const std::array<int64_t, 3> key = {cellOf(p.x), cellOf(p.y), cellOf(p.z)};
        Spot& spot = spots[key];
        // The count goes on past the limit, as the message needs the full number.
        if (++spot.entries <= kMaxEntriesPerSpot) continue;
        if (spot.firstCut.empty()) {
            // Only the first entry cut at a spot is remembered, which gives one message per spot,
            // and `crowded` keeps those in the order the spots filled up.
            spot.firstCut = e.label;
            crowded.push_back({key, p});
        }
        // Never woken: switched off inside the inactive staging holder, gone at the end of the frame.
        e.object->SetActive(false);
        app_.world().Destroy(e.object);
    }
    // A second pass, because a spot's total is final only after every entry was seen. With 5
    // entries and a limit of 3, the message says that the first 3 are kept and that this one and
    // the 1 after it are skipped.
    for (const auto& [key, p] : crowded) {
        const Spot& spot = spots[key];
        Warning(spot.firstCut + ": " + std::to_string(spot.entries) + " entries at one spot (" +
                FormatGeneral(p.x) + ", " + FormatGeneral(p.y) + ", " + FormatGeneral(p.z) + "); the first " +
                std::to_string(kMaxEntriesPerSpot) + " are kept, this and the " +
                std::to_string(spot.entries - kMaxEntriesPerSpot - 1) + " after it are skipped");
    }
}

// Counts the colliders and rigidbodies an entry brings itself: an object with two colliders and
// one rigidbody adds 3. The walk uses a list that is kept between calls instead of recursion, so
// deep trees cost no stack.
size_t Resources::OwnColliders(const GameObject& entry) {
    size_t n = 0;
    walk_.assign(1, &entry.transform());
    while (!walk_.empty()) {
        const Transform* t = walk_.back();
        walk_.pop_back();
        for (const auto& c : t->gameObject().components())
            n += dynamic_cast<const Collider*>(c.get()) || dynamic_cast<const Rigidbody*>(c.get()) ? 1 : 0;
        // Stops at objects that are entries themselves, with everything below them, since they
        // were added to the total when placed. The starting entry is in the set too, but is
        // counted because the walk begins on it.
        for (const Transform* child : t->children())
            if (!entrySet_.count(&child->gameObject())) walk_.push_back(child);
    }
    return n;
}

bool Resources::StopAsked() {
    // stopped_ latches: after the first sighting the answer stays true for this load, even if the
    // flag drops again, and the warning is given once. The next outermost Instantiate clears it.
    if (stopFlag_ && *stopFlag_ && !stopped_) {
        stopped_ = true;
        Warning("the game was asked to stop while a level was loading; the rest of the level is skipped");
    }
    return stopped_;
}

Resources::ReadFile& Resources::Read(const std::filesystem::path& file) {
    if (auto it = readThisLoad_.find(file); it != readThisLoad_.end()) return it->second;
    // The cache entry is made before any check, so a failure is remembered as well: a broken file
    // included fifty times is examined once per load. On return either `doc` is set or `problem`
    // says why not.
    ReadFile& r = readThisLoad_[file];
    if (auto made = documents_.find(file); made != documents_.end()) {
        if (made->second->is_object())
            r.doc = made->second;
        else
            r.problem = "the top level must be an object with \"objects\"";
        return r;
    }
    // Asked of the open descriptor too (ReadWholeFile): this only gives the plainer message first.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
    if (!regular) {
        r.problem = std::filesystem::exists(file, ec) ? "not a plain file (a folder, a device or a pipe)"
                                                      : "cannot open the file";
        return r;
    }
    if (ec || size > kMaxFileBytes) {
        r.problem =
            "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, far beyond any level";
        return r;
    }
    // Only files actually read add to the sum; a file served from the cache again does not. This
    // bounds a load made of many files that each pass the size check above.
    if (bytesRead_ + size > kMaxBytesPerLoad) {
        r.problem = "the files of this load would pass " + std::to_string(kMaxBytesPerLoad >> 20) +
                    " MiB with this one, far beyond any level";
        return r;
    }
    // Read on a descriptor, not a stream: see platform/FileIo.h (a level file is read at every load).
    const std::optional<std::string> bytes = ReadWholeFile(file, static_cast<size_t>(kMaxFileBytes));
    if (!bytes) {
        r.problem = "cannot read the file (not a plain file, or larger than " +
                    std::to_string(kMaxFileBytes >> 20) + " MiB)";
        return r;
    }
    // Adds the number of bytes really read, as the file may have changed since its size was asked.
    bytesRead_ += bytes->size();
    std::string error;
    std::optional<Json> parsed = ParseJsonText(*bytes, error);
    if (!parsed) {
        r.problem = bytes->empty() ? "the file is empty" : error;
        return r;
    }
    if (!parsed->is_object()) {
        r.problem = "the top level must be an object with \"objects\"";
        return r;
    }
    r.doc = std::make_shared<const Json>(std::move(*parsed));
    return r;
}

// Makes the root, applies the file's "fields" to it and then places its "objects" below it. A file
// that cannot be used still yields an empty root, so the game has something to stand on, except
// when the caller asked to be told of a refusal.
GameObject* Resources::BuildFromFile(const std::string& name, const std::filesystem::path& file,
                                     Transform& under) {
    const std::string label = file.string(); // Warning makes any odd bytes printable
    // The root is named after the file without its extension, so "Levels/12.json" gives "12". A
    // made document has only its label: "Levels/Gen" gives "Gen (made)".
    const std::string baseName = file.stem().string();
    auto emptyRoot = [&](const std::string& rootTemplate) -> GameObject* {
        GameObject* root = nullptr;
        if (!rootTemplate.empty() && templates_.count(rootTemplate))
            root = templates_[rootTemplate](app_.world(), under);
        // Covers both an unknown root template and a builder that returned null, so the result is
        // an object either way.
        if (!root) root = app_.world().CreateObject(baseName, &under);
        root->name = baseName;
        return root;
    };
    // A template registered as the file's own name plus "#root" takes precedence over the default
    // root for folders.
    const std::string fallbackRoot = templates_.count(name + "#root") ? name + "#root" : folderRootTemplate_;
    if (StopAsked()) return emptyRoot(fallbackRoot);
    ReadFile& read = Read(file);
    if (!read.doc) {
        // Only the file that was asked for directly can be refused to the caller. A broken file
        // included further down falls through to the warning and an empty root, and the level
        // around it survives.
        if (refusal_ && building_.size() == 1) {
            *refusal_ = read.problem;
            return nullptr;
        }
        Warning(label + ": " + read.problem + " (" + Quote(name) + "); an empty level stands in its place");
        return emptyRoot(fallbackRoot);
    }
    // Holds a share of its own, so `doc` and the entries and fields passed down by reference stay
    // valid throughout the build, even if a builder replaces or forgets the document.
    const std::shared_ptr<const Json> parsed = read.doc;
    const Json& doc = *parsed;
    // A file included many times is told about once per load.
    const bool firstUse = !read.used;
    read.used = true;
    if (firstUse) WarnUnknownKeys(doc, kFileKeys, label);
    std::string rootTemplate = fallbackRoot;
    if (auto r = doc.find("root"); r != doc.end()) {
        // Only registered templates count as roots, not files, so choosing a root cannot start
        // another file build.
        if (r->is_string() && templates_.count(r->get<std::string>()))
            rootTemplate = r->get<std::string>();
        else if (firstUse)
            Warning(label + ": \"root\" names no known template; the default root is used");
    }
    GameObject* root = emptyRoot(rootTemplate);
    // Runs before the entries exist, so a key that names a child reaches only children made by the
    // root template.
    if (auto f = doc.find("fields"); f != doc.end()) ApplyFields(*root, *f, label);
    if (auto objs = doc.find("objects"); objs != doc.end())
        BuildEntries(*objs, root->transform(), label + ": objects", 0);
    else if (firstUse)
        Warning(label + ": no \"objects\" list; the level is empty");
    return root;
}

} // namespace engine
