#pragma once
// Templates looked up by path name, and the level files that place them.
//
// A template is a builder that makes an object tree under a given (inactive) parent. Instantiating
// builds it under the World's staging holder, applies per-instance authored fields, places it, and
// only then lets the tree become active, so Awake and OnEnable see the authored values and run inside
// the Instantiate call; Start follows on the next frame.
//
// A name with a mapped folder prefix ("Levels/level3") that has no builder of its own is read from a
// file ("<assets>/levels/level3.json"):
//   { "root": "LevelRoot",                       // optional: template for the root object
//     "objects": [ { "template": "FreeStack", "name": "stack 1",
//                    "position": [0, 0, 12], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "active": true,
//                    "fields": { "SoliderStack": { "type": 2 },
//                                "Model/Body:MeshRenderer": { ... } },
//                    "children": [ ... same shape, placed under this object ... ] } ] }
// A missing or broken file is reported naming the file, the line or key and what is wrong; the
// load then yields the root alone (an empty level) or skips the broken entry, never a crash. A
// caller that would rather refuse a file that cannot be read at all (see Placement::refusal) gets
// nullptr and the reason instead of that empty root.
// Unknown keys and fields, values out of their range (each component's CheckFields), template cycles,
// names that would leave the folder, and files past the limits below are all reported the same way.
//
// Cost of one load: each file is read and parsed once per load however often it is included (a
// file named 20,000 times costs one parse), the bytes read and the objects built are bounded, and
// entries piled onto one spot are cut (their physics pairs would grow with the square of their
// number). A stop flag (SetStopFlag) is looked at between entries, so a load never outlasts a
// request to quit by more than one entry's work.
#include "platform/App.h"
#include "platform/Json.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace engine {

class Resources : public Service {
public:
    explicit Resources(App& app);

    /// Builds the template's tree under `parent` and returns its root.
    using Builder = std::function<GameObject*(World& world, Transform& parent)>;
    void RegisterTemplate(const std::string& name, Builder builder);
    bool HasTemplate(const std::string& name) const;
    /// The names of the registered builders, in name order (names read from files are not listed).
    std::vector<std::string> TemplateNames() const;

    /// Names starting with `prefix` and without a builder are read from `folder`/<rest>.json.
    void MapFolder(const std::string& prefix, std::filesystem::path folder);
    /// Template used for the root object of files that name none (and of the empty stand-in level).
    void SetFileRootTemplate(std::string name) { folderRootTemplate_ = std::move(name); }
    /// The file a mapped name stands for, if the name is mapped (or the label of a provided document).
    std::optional<std::filesystem::path> FileFor(const std::string& name) const;

    /// A document made in code that stands in for a file under `name` (which needs no mapped folder):
    /// it is built exactly as a file holding that text would be, with every check and limit of a
    /// file, and named in messages as "<name> (made)". Replaces an earlier document of that name.
    void ProvideDocument(const std::string& name, Json doc);
    void ForgetDocument(const std::string& name);

    struct Placement {
        Transform* parent = nullptr;       ///< nullptr: at the root of the scene
        std::optional<glm::vec3> position; ///< world position; unset keeps the template's own
        std::optional<glm::quat> rotation; ///< world rotation; unset keeps the template's own
        const Json* fields = nullptr;      ///< per-instance authored fields (see the file format)
        /// When set, a file template that cannot be read (missing, not a regular file, too large,
        /// not JSON, not an object) is refused: Instantiate returns nullptr and writes why here,
        /// with no warning of its own, instead of building an empty root in its place. Files it
        /// includes are still replaced by empty roots.
        std::string* refusal = nullptr;
    };
    /// Clones the template named `name`; nullptr (with a warning) when there is no such template.
    GameObject* Instantiate(const std::string& name, const Placement& placement);
    GameObject* Instantiate(const std::string& name);

    /// Overwrites authored fields of components in `root`'s tree; keys are "Type" or "child/path:Type".
    /// Problems are reported as warnings prefixed with `where`; `who` names the object in them
    /// (" (StackGate 'Raise left')"), after the path of the field.
    void ApplyFields(GameObject& root, const Json& fields, const std::string& where,
                     const std::string& who = {});

    /// The component's class name without namespaces ("SoliderStack", "BoxCollider").
    static const std::string& ShortTypeName(const Component& component);
    /// The same for a type ("SoliderStack" for typeid(SoliderStack)).
    static const std::string& ShortTypeName(const std::type_info& type);

    /// Limits no real level comes near; past them the loader says so and skips the rest.
    static constexpr size_t kMaxTemplateNesting = 8; ///< file templates inside file templates
    static constexpr int kMaxChildDepth = 16;        ///< "children" inside "children"
    /// Entries built by one Instantiate. A template may make many more objects once it wakes (a torch
    /// its particle emitters), so this is what bounds the memory a drawn level takes; the shipped
    /// levels place about 50.
    static constexpr int kMaxObjectsPerLoad = 500;
    static constexpr uintmax_t kMaxFileBytes = 8 << 20; ///< size of one level file
    /// Bytes of all the distinct files read by one Instantiate, its own included (a file included
    /// again is not read again): a parsed text takes many times its size in memory.
    static constexpr uintmax_t kMaxBytesPerLoad = 8 << 20;
    /// Scene objects built by one Instantiate, template internals included (a free stack is a few
    /// dozen): bounds the memory and the time of a load.
    static constexpr size_t kMaxSceneObjectsPerLoad = 50000;
    /// Physics parts (colliders and bodies) placed by one load, template internals included: each
    /// costs at every step, and overlapping ones cost with the square of their number. The shipped
    /// levels hold fewer than 100.
    static constexpr size_t kMaxCollidersPerLoad = 2000;
    /// What one load may build, by default the limits above. A benchmark that crowds a level on
    /// purpose raises them; level files always meet the defaults.
    struct LoadLimits {
        int entries = kMaxObjectsPerLoad;
        size_t sceneObjects = kMaxSceneObjectsPerLoad;
        size_t physicsParts = kMaxCollidersPerLoad;
    };
    void SetLoadLimits(const LoadLimits& limits) { limits_ = limits; }
    /// Entries of one load whose positions fall in the same cell of kSpotSize units.
    static constexpr int kMaxEntriesPerSpot = 16;
    static constexpr float kSpotSize = 0.5f; ///< world units

    /// A flag that a signal handler sets to ask for a stop; a load looks at it between entries and
    /// skips the rest once it is non-zero. nullptr (the default): never stopped. The flag must
    /// outlive this service.
    void SetStopFlag(const volatile std::sig_atomic_t* flag) { stopFlag_ = flag; }
    /// True when the last Instantiate was cut short by the stop flag.
    bool lastLoadStopped() const { return stopped_; }

    /// True for a name that stays inside a mapped folder: letters, digits, '_', '-', '.', ' '; no "..".
    static bool IsPlainFileName(const std::string& rest);

private:
    GameObject* Build(const std::string& name, Transform& under, const Json* fields, const std::string& where,
                      const std::string& who = {});
    GameObject* BuildFromFile(const std::string& name, const std::filesystem::path& file, Transform& under);
    void BuildEntries(const Json& list, Transform& parent, const std::string& where, int depth);
    /// "Levels/level0 -> Levels/level1": the file templates being built, outermost first.
    std::string Chain() const;
    App& app_;
    std::map<std::string, Builder> templates_;
    std::map<std::string, std::filesystem::path> folders_;
    /// Provided documents by the label FileFor gives their names.
    std::map<std::filesystem::path, std::shared_ptr<const Json>> documents_;
    std::string folderRootTemplate_;
    /// A file as one load read it: its parsed text, or why it cannot be used.
    struct ReadFile {
        std::shared_ptr<const Json> doc; ///< null when the file cannot be used
        std::string problem;             ///< why, for people
        bool used = false;               ///< built from once already in this load
    };
    /// The file as this load has read it; read and parsed on its first use only.
    ReadFile& Read(const std::filesystem::path& file);
    /// Cuts entries of this load piled onto one spot (see kMaxEntriesPerSpot).
    void ThinCrowdedSpots();
    /// Colliders and bodies of an entry's template, not counting the entries placed under it.
    size_t OwnColliders(const GameObject& entry);
    bool StopAsked();

    /// An entry placed by this load, with the text that names it in messages.
    struct PlacedEntry {
        GameObject* object;
        std::string label;
    };

    std::vector<std::string> building_; ///< file templates being built, for the cycle check
    int instantiating_ = 0;
    int objectsBuilt_ = 0;
    size_t sceneObjectsAtStart_ = 0;
    bool sceneObjectsWarned_ = false;
    uintmax_t bytesRead_ = 0;
    std::map<std::filesystem::path, ReadFile> readThisLoad_; ///< emptied when the outermost load ends
    std::vector<PlacedEntry> placed_;                        ///< emptied when the outermost load ends
    std::unordered_set<const GameObject*> entrySet_;         ///< the same objects, to look up
    std::vector<const Transform*> walk_;                     ///< scratch of OwnColliders
    LoadLimits limits_;
    size_t collidersBuilt_ = 0;
    bool collidersWarned_ = false;
    std::string* refusal_ = nullptr; ///< the outermost Placement's, while it builds
    const volatile std::sig_atomic_t* stopFlag_ = nullptr;
    bool stopped_ = false;
};

} // namespace engine
