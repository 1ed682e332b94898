#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_type.h"

namespace kerb {

class GameObject;

// A component as a file declares it, or as a template copy will bring it, before anything is built.
struct PlannedComponent {
    const ComponentType* type = nullptr;
    const nlohmann::json* source = nullptr;  // its entry in the file, or the placement that copies it
    std::optional<bool> enabled;
    bool copied = false;  // comes with the template copy; the file only changes it
};

// An object of a scene or template file as planned: everything is checked on these before the first
// object is created, so that a file with a problem builds nothing.
struct PlannedObject {
    std::string name;
    PlannedObject* parent = nullptr;
    std::vector<std::unique_ptr<PlannedObject>> children;
    std::vector<PlannedComponent> components;
    const nlohmann::json* source = nullptr;  // its entry in the file, or the placement that copies it
    const GameObject* placed = nullptr;      // on the root of a template copy: the template
    bool copied = false;                     // comes with a template copy
    bool unknown = false;                    // a placement whose template is missing: its insides are unknown

    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;

    GameObject* built = nullptr;

    // "/Root/Child", as GameObject::path() will give it once built.
    std::string path() const { return (parent ? parent->path() : std::string()) + "/" + name; }
    // The first component of the named type, or -1.
    int componentIndex(std::string_view type) const {
        for (size_t i = 0; i < components.size(); ++i)
            if (components[i].type->name == type) return int(i);
        return -1;
    }
};

}  // namespace kerb
