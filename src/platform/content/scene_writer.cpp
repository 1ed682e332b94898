/*
 * Turns live game objects back into scene or template JSON, leaving out what equals the default so
 * that files stay short. A write call sets the roots that references are measured against, then
 * descends through objects, components and fields. Whatever cannot be expressed is mostly written
 * as null and described in problems_, which is handed out with the JSON. That list and the roots
 * are shared state, reset at the start of each write.
 */
#include "platform/content/scene_writer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/decimal.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace kerb {
namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so files say 0.1 and not 0.10000000149011612.
json shortest(float v) {
    return *Decimal::parse(Decimal::shortest(v));
}

// Climbs to the object without a parent, which tells pathTo() which scene root a target hangs
// under.
const GameObject* topOf(const GameObject& o) {
    const GameObject* top = &o;
    while (top->parent()) top = top->parent();
    return top;
}

}  // namespace

SceneWriter::Written SceneWriter::writeScene(const std::vector<const GameObject*>& roots) {
    // The roots are remembered before anything is written, because pathTo() and ambiguous()
    // consult them for each reference. A null templateRoot_ is what selects absolute paths.
    roots_ = roots;
    templateRoot_ = nullptr;
    problems_.clear();
    json objects = json::array();
    for (const GameObject* r : roots) objects.push_back(object(*r));
    return {json{{"objects", std::move(objects)}}, std::move(problems_)};
}

SceneWriter::Written SceneWriter::writeTemplate(const GameObject& root) {
    roots_.clear();
    templateRoot_ = &root;
    problems_.clear();
    // Written before the result is put together, because object() fills problems_, which is moved
    // out in the next statement.
    json file = object(root);
    return {std::move(file), std::move(problems_)};
}

std::string SceneWriter::text(const json& file) { return file.dump(2) + "\n"; }

json SceneWriter::numbers(std::initializer_list<float> values, const std::string& where) {
    json out = json::array();
    for (float v : values) out.push_back(number(v, where));
    return out;
}

// JSON has no infinities or NaN: such a value is written as null and named.
json SceneWriter::number(float v, const std::string& where) {
    if (std::isfinite(v)) return shortest(v);
    problems_.push_back(where + ": a number that is not finite");
    return nullptr;
}

// Writes a key only when its value differs from a fresh object's: an untagged, active object on
// layer 0 with an identity transform and nothing attached becomes just its name. Children waiting
// to be destroyed are left out.
json SceneWriter::object(const GameObject& o) {
    json j{{"name", o.name()}};
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.layer() != 0) {
        // A layer with a known name is written by name, any other by number: with three names
        // loaded, layer 2 gets its name and layer 5 is written as 5.
        if (o.layer() > 0 && size_t(o.layer()) < layers_.size())
            j["layer"] = layers_[size_t(o.layer())];
        else
            j["layer"] = o.layer();
    }
    if (!o.activeSelf()) j["active"] = false;
    const Transform& t = o.transform();
    if (glm::vec3 p = t.localPosition(); p != glm::vec3(0.0f)) j["position"] = numbers({p.x, p.y, p.z}, o.path());
    if (glm::quat q = t.localRotation(); q != glm::quat(1, 0, 0, 0)) {
        glm::vec3 e = Transform::toEuler(q);
        j["rotation"] = numbers({e.x, e.y, e.z}, o.path());
    }
    if (glm::vec3 s = t.localScale(); s != glm::vec3(1.0f)) j["scale"] = numbers({s.x, s.y, s.z}, o.path());
    json components = json::array();
    for (const auto& c : o.components()) components.push_back(component(*c));
    if (!components.empty()) j["components"] = std::move(components);
    json children = json::array();
    for (size_t i = 0; i < o.childCount(); ++i)
        if (!o.child(i).destroyPending()) children.push_back(object(o.child(i)));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

json SceneWriter::component(Component& c) {
    const ComponentType& type = c.type();
    json j{{"type", type.name}};
    if (!c.enabled()) j["enabled"] = false;
    // Fields are compared with those of a prototype of the same type. Without a prototype there is
    // nothing to compare with, and every field is written.
    Component* defaults = prototypes_.get(type);
    json fields = json::object();
    for (const FieldInfo& f : type.fields) {
        std::string where = c.gameObject().path() + ": " + type.name + "." + f.name;
        auto read = [&](Component& from) {
            if (!f.isList) return value(f, f.address(from), where);
            json list = json::array();
            for (size_t i = 0, n = f.size(from); i < n; ++i) list.push_back(value(f, f.element(from, i), where));
            return list;
        };
        json v = read(c);
        // Counted after the component's own value was read, so its problems stay in the list and
        // just those from reading the prototype are cut off below.
        size_t problems = problems_.size();
        bool isDefault = defaults && v == read(*defaults);
        problems_.resize(problems);  // what the defaults hold is not written, so it cannot be a problem
        if (!isDefault) fields[f.name] = std::move(v);
    }
    if (!fields.empty()) j["fields"] = std::move(fields);
    return j;
}

json SceneWriter::value(const FieldInfo& field, void* slot, const std::string& where) {
    switch (field.kind) {
        case FieldKind::Bool:
            return *static_cast<bool*>(slot);
        case FieldKind::Int:
            return *static_cast<int*>(slot);
        case FieldKind::Float:
            return number(*static_cast<float*>(slot), where);
        case FieldKind::String:
            return *static_cast<std::string*>(slot);
        case FieldKind::Vec3: {
            glm::vec3 v = *static_cast<glm::vec3*>(slot);
            return numbers({v.x, v.y, v.z}, where);
        }
        case FieldKind::Color: {
            glm::vec4 v = *static_cast<glm::vec4*>(slot);
            return numbers({v.r, v.g, v.b, v.a}, where);
        }
        case FieldKind::Object:
            return pathTo(static_cast<Handle<GameObject>*>(slot)->get(), where);
        case FieldKind::ComponentRef: {
            // The handle is looked up by id, so a component that no longer exists gives null and
            // no problem is recorded.
            auto* target = dynamic_cast<Component*>(Registry::global().find(static_cast<HandleBase*>(slot)->id));
            if (!target) return nullptr;
            std::string type(target->typeName());
            // The file names a component by object and type, which can mean only the one
            // getComponent() returns. A second component of the same type on that object has no
            // way to be named, so it is reported.
            if (target->gameObject().getComponent(type) != target) {
                problems_.push_back(where + ": the " + type + " named is not the first on " +
                                    target->gameObject().path());
                return nullptr;
            }
            json path = pathTo(&target->gameObject(), where);
            return path.is_null() ? json() : json{{"object", path}, {"component", type}};
        }
        case FieldKind::Asset: {
            const std::string& name = static_cast<AssetRef*>(slot)->name;
            return name.empty() ? json() : json(name);
        }
        case FieldKind::Call: {
            const ControlCall& call = *static_cast<ControlCall*>(slot);
            // A missing target is reported here, because pathTo() turns null into null silently.
            // The call is still written, with a null target.
            if (!call.target) problems_.push_back(where + ": a call without a target");
            json j{{"target", pathTo(call.target.get(), where)},
                   {"component", call.component},
                   {"operation", call.operation}};
            if (call.hasArgument) j["arg"] = call.argument;
            return j;
        }
    }
    return nullptr;
}

// Counts the siblings that share the name, the object itself included, so more than one means a
// path step would not be unique. An object without a parent is compared with the roots being
// written.
bool SceneWriter::ambiguous(const GameObject& o) const {
    if (const GameObject* parent = o.parent()) {
        int same = 0;
        for (size_t i = 0; i < parent->childCount(); ++i) same += parent->child(i).name() == o.name();
        return same > 1;
    }
    return std::count_if(roots_.begin(), roots_.end(), [&](const GameObject* r) { return r->name() == o.name(); }) > 1;
}

// Gives null for no target, and null plus a problem for a target outside the written tree or one
// without a unique path. The path grows from the target upwards: Wheel, Body/Wheel,
// Van/Body/Wheel. A scene puts '/' in front; a template rooted at Van stops before it and gives
// "Body/Wheel".
json SceneWriter::pathTo(const GameObject* target, const std::string& where) {
    if (!target) return nullptr;
    bool inside = templateRoot_ ? (target == templateRoot_ || target->isDescendantOf(*templateRoot_))
                                : std::find(roots_.begin(), roots_.end(), topOf(*target)) != roots_.end();
    if (!inside) {
        problems_.push_back(where + ": " + target->path() + " is outside what is written");
        return nullptr;
    }
    if (target == templateRoot_) return ".";
    std::string path;
    for (const GameObject* at = target; at && at != templateRoot_; at = at->parent()) {
        // Checked at every level, since one shared name anywhere on the way up makes the whole
        // path unreadable for the loader, which demands exactly one match per step.
        if (ambiguous(*at)) {
            problems_.push_back(where + ": " + target->path() + " has no unique path");
            return nullptr;
        }
        path = at->name() + (path.empty() ? "" : "/" + path);
    }
    return templateRoot_ ? path : "/" + path;
}

}  // namespace kerb
