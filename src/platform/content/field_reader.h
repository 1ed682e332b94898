#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/load_result.h"
#include "platform/content/planned_object.h"
#include "platform/core/component_type.h"

namespace kerb {

class AssetCatalog;
class Component;
class ComponentPrototypes;
class JsonFile;

// Finds the planned object that a path in a file names, reporting a path that names none or several.
class ObjectResolver {
public:
    struct Found {
        PlannedObject* object = nullptr;
        bool known = true;  // false: the path leads into a missing template; there is nothing to check
    };
    virtual Found resolve(const nlohmann::json& path, const std::string& object, const std::string& field) = 0;

protected:
    ~ObjectResolver() = default;
};

// Reads component fields from a file through their descriptions: first checks a value (reporting what
// does not fit), then, once the whole file is known good and built, writes it into the component.
//
// The forms a field takes in a file:
//   bool true / false                 int 3                        float 2.5
//   string "text"                     vec3 [x, y, z]               Color [r, g, b, a]
//   object "/Root/Child" (in a template "Child/Grand", "." for its root), or null
//   component {"object": "/Root/Child", "component": "TypeName"}, or null
//   asset "horn.wav" (a file under the kind's folder), or null
//   call {"target": "/UI/Button", "component": "TypeName", "operation": "Name", "arg": 2}
//        ("arg" exactly when the operation takes an integer)
//   a list: a JSON array of those.
class FieldReader {
public:
    FieldReader(const JsonFile& file, ObjectResolver& resolver, AssetCatalog& assets, ComponentPrototypes& prototypes,
                std::vector<LoadError>& errors);

    // Whether `value` fits `field`; each problem is added to the errors with `object` and `label`.
    bool check(const FieldInfo& field, const nlohmann::json& value, const std::string& object,
               const std::string& label);
    // Writes a checked value into `target`; the objects it names must have been built.
    void write(const FieldInfo& field, const nlohmann::json& value, Component& target);

private:
    bool checkOne(const FieldInfo& field, const nlohmann::json& value, const std::string& label);
    void writeOne(const FieldInfo& field, const nlohmann::json& value, void* slot);
    bool checkNumbers(const nlohmann::json& value, size_t count, const std::string& label, const char* form);
    bool checkComponent(const PlannedObject& object, const nlohmann::json& typeName, const FieldInfo* field,
                        const std::string& label, const ComponentType** result);
    bool checkKeys(const nlohmann::json& value, std::initializer_list<const char*> required,
                   std::initializer_list<const char*> optional, const std::string& label, const char* form);
    bool fail(LoadError::Kind kind, const nlohmann::json& at, const std::string& label, std::string message,
              bool atKey = false);
    bool wrongType(const nlohmann::json& at, const std::string& label, const std::string& form);
    const PlannedObject* target(const nlohmann::json& path);

    const JsonFile& file_;
    ObjectResolver& resolver_;
    AssetCatalog& assets_;
    ComponentPrototypes& prototypes_;
    std::vector<LoadError>& errors_;
    std::string object_;  // the path of the object whose field is being checked
};

}  // namespace kerb
