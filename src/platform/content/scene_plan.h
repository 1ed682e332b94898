#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/field_reader.h"
#include "platform/content/load_result.h"
#include "platform/content/planned_object.h"

namespace kerb {

class AssetCatalog;
class ComponentPrototypes;
class Engine;
class GameObject;
class JsonFile;

// One scene or template file on its way into the engine. read() turns the file into planned objects and
// checks everything (keys, names, component types, fields, paths, assets, templates) without creating
// anything; build() then creates the objects in one go and cannot fail on the file's account.
//
// A scene file:    {"objects": [object, ...]}
// A template file: object (its root; the name is the template's name)
// An object:       {"name": "Van", "tag": "Cargo", "layer": "Cargo" or 1, "active": true,
//                   "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                   "components": [{"type": "TypeName", "enabled": true, "fields": {"field": value}}],
//                   "children": [object, ...]}
// A placement:     {"template": "Van0", "name": "Van" (default: the template's), the object keys above
//                   (they apply to the copy's root; components and children are added to it),
//                   "overrides": {"Body/Wheel" or ".": {"tag", "layer", "active", "position", "rotation",
//                   "scale", "components": [{"type": "TypeName", "enabled", "fields": {...}}]}}}
//                   An override changes the first component of that type on the copy's object.
// Paths: a scene names objects by absolute path ("/Root/Child"), a template by paths relative to its root
// ("Child/Grand", "." for the root itself). Each step must name exactly one child.
class ScenePlan : private ObjectResolver {
public:
    // The largest factor of an object's scale that the scene files may give.
    static constexpr float kLargestScale = 10000.0f;
    enum class FileKind { Scene, Template };
    // Finds (or loads) the template for a placement of `object` at `at`; null after reporting why there is none.
    using TemplateLookup =
        std::function<const GameObject*(const std::string& name, const nlohmann::json& at, const std::string& object)>;
    struct Needs {
        TemplateLookup findTemplate;
        ComponentPrototypes& prototypes;
        AssetCatalog& assets;
        const std::vector<std::string>& layers;  // layer names by number, for "layer": "Name"
    };

    ScenePlan(const JsonFile& file, FileKind kind, Needs needs, std::vector<LoadError>& errors);
    ScenePlan(const ScenePlan&) = delete;

    void read();
    const std::vector<std::unique_ptr<PlannedObject>>& roots() const { return roots_; }
    // Creates the objects (a template's root with Engine::createTemplate) and writes every field. Call it
    // inside an Engine::Batch, only after read() found no problem.
    std::vector<Handle<GameObject>> build(Engine& engine);
    // Every built component's scene-contract rules; each violation with the place the file declared it.
    void checkContracts(std::vector<LoadError>& violations) const;

private:
    struct FieldJob {
        PlannedObject* object;
        size_t component;
        const FieldInfo* field;
        const nlohmann::json* value;
    };

    std::unique_ptr<PlannedObject> readObject(const nlohmann::json& j, PlannedObject* parent);
    void readPlacement(const nlohmann::json& j, PlannedObject& object);
    void readProperties(const nlohmann::json& j, PlannedObject& object);
    void readComponents(const nlohmann::json& list, PlannedObject& object);
    void readFields(const nlohmann::json& fields, PlannedObject& object, size_t component);
    void readOverrides(const nlohmann::json& overrides, PlannedObject& copy);
    void mirror(const GameObject& source, PlannedObject& into, const nlohmann::json& placement);
    std::optional<glm::vec3> readVec3(const nlohmann::json& j, const char* key, const PlannedObject& object);
    bool checkKeys(const nlohmann::json& j, std::initializer_list<const char*> allowed, const std::string& object);
    bool checkName(const nlohmann::json& name, const std::string& where);

    Found resolve(const nlohmann::json& path, const std::string& object, const std::string& field) override;
    // The first object of that name among `parent`'s children (null: the roots), and how many share it.
    struct NameMatch {
        PlannedObject* first = nullptr;
        int count = 0;
    };
    NameMatch findChild(const PlannedObject* parent, std::string_view name);
    Found walk(PlannedObject* from, std::string_view steps, const nlohmann::json& at, const std::string& object,
               const std::string& field, const std::string& shown, bool atKey = false);

    void buildObject(PlannedObject& object, GameObject* parent, Engine& engine);
    void report(LoadError::Kind kind, const nlohmann::json& at, const std::string& object, const std::string& field,
                std::string message, bool atKey = false);

    const JsonFile& file_;
    FileKind kind_;
    Needs needs_;
    std::vector<LoadError>& errors_;
    FieldReader reader_;
    std::vector<std::unique_ptr<PlannedObject>> roots_;
    std::vector<FieldJob> jobs_;
    // Names of each sibling list walked so far, so that a path step costs the same in a scene of a million roots
    // as in one of ten. Lists only grow while reading: an index is rebuilt when its list has grown.
    struct NameIndex {
        size_t indexed = 0;
        std::unordered_map<std::string_view, NameMatch> names;
    };
    std::unordered_map<const PlannedObject*, NameIndex> nameIndex_;
};

}  // namespace kerb
