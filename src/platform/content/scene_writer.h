#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/component_prototypes.h"
#include "platform/core/component_type.h"

namespace kerb {

class Component;
class GameObject;

// Writes objects out as a scene or template file (the format ScenePlan reads) that loads back into the
// same tree: names, tags, layers, active flags, local transforms, components with every field that
// differs from the type's default, and children. Template copies are written out in full, as plain
// objects. References become paths; one that the format cannot express (to an object outside what is
// written, to a component that is not the first of its type on its object, or through two siblings of
// one name), and a number that is not finite, are written as null and named in the problems.
class SceneWriter {
public:
    explicit SceneWriter(std::vector<std::string> layerNames = {}) : layers_(std::move(layerNames)) {}

    struct Written {
        nlohmann::json file;
        std::vector<std::string> problems;
    };
    Written writeScene(const std::vector<const GameObject*>& roots);
    Written writeTemplate(const GameObject& root);
    // The file's text: two-space indents, a newline at the end.
    static std::string text(const nlohmann::json& file);

private:
    nlohmann::json object(const GameObject& o);
    nlohmann::json component(Component& c);
    nlohmann::json value(const FieldInfo& field, void* slot, const std::string& where);
    nlohmann::json pathTo(const GameObject* target, const std::string& where);
    nlohmann::json number(float v, const std::string& where);
    nlohmann::json numbers(std::initializer_list<float> values, const std::string& where);
    bool ambiguous(const GameObject& o) const;

    std::vector<std::string> layers_;
    ComponentPrototypes prototypes_;
    std::vector<const GameObject*> roots_;      // a scene's roots
    const GameObject* templateRoot_ = nullptr;  // or the template being written
    std::vector<std::string> problems_;
};

}  // namespace kerb
