/*
 * Turns a parsed scene or template file into a tree of planned objects, collecting errors along
 * the way, and later creates the real objects from that tree. Reading goes depth first: each
 * object takes its template's mirrored contents, then its own properties, components and children,
 * then its overrides. Field values wait in a job list that is checked once the whole tree stands,
 * and written once the whole tree is built. Planned and built components share their indices, and
 * the later steps depend on that. The order is read(), then build() if no error was found, then
 * checkContracts(), which follows the pointers build() leaves behind.
 */
#include "platform/content/scene_plan.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/content/asset_catalog.h"
#include "platform/content/component_prototypes.h"
#include "platform/content/json_file.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace kerb {
namespace {

using nlohmann::json;
using Kind = LoadError::Kind;
using Keys = std::initializer_list<const char*>;

constexpr int kLayers = 32;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> fieldNames(const ComponentType& type) {
    std::vector<std::string> names;
    for (const FieldInfo& f : type.fields) names.push_back(f.name);
    return names;
}

// Makes a field description with nothing but its kind set, so that object properties such as "tag"
// can go through the same reader_.check() as component fields.
FieldInfo plainField(FieldKind kind) {
    FieldInfo f;
    f.kind = kind;
    return f;
}

const FieldInfo kText = plainField(FieldKind::String);
const FieldInfo kFlag = plainField(FieldKind::Bool);
const FieldInfo kVector = plainField(FieldKind::Vec3);

// Accepts whole numbers from 0 to 31, whether the parser stored them as signed or unsigned. 7
// gives 7, while 32, -1, 2.5 and a text give nullopt; the caller then works out which message
// fits. The unsigned test comes first so that a huge value is compared before any conversion to a
// signed type.
std::optional<int> layerNumber(const json& v) {
    if (v.is_number_unsigned() && v.get<uint64_t>() < uint64_t(kLayers)) return int(v.get<uint64_t>());
    if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < kLayers) return int(v.get<int64_t>());
    return std::nullopt;
}

// A template copy's objects are the engine's copies of the template's, child for child.
void mapCopy(PlannedObject& planned, GameObject& copy) {
    // Pairs by position: `next` counts copied children alone, so children the file adds to the
    // placement are stepped over. This holds because mirror() keeps the template's order and
    // leaves out the same dying children as the engine's copy.
    planned.built = &copy;
    size_t next = 0;
    for (auto& child : planned.children)
        if (child->copied) mapCopy(*child, copy.child(next++));
}

}  // namespace

// The file, the error list and the references inside `needs` are kept, not copied, so they must
// outlive the plan. reader_ is built from needs_, which therefore has to stay declared before it
// in the class. The reader also gets this plan as its resolver for object paths.
ScenePlan::ScenePlan(const JsonFile& file, FileKind kind, Needs needs, std::vector<LoadError>& errors)
    : file_(file),
      kind_(kind),
      needs_(std::move(needs)),
      errors_(errors),
      reader_(file, *this, needs_.assets, needs_.prototypes, errors) {}

// Every problem found while reading goes through here, and reading carries on afterwards, so one
// pass can list many. `atKey` asks for the position of the key instead of its value, for cases
// where the key itself is wrong.
void ScenePlan::report(Kind kind, const json& at, const std::string& object, const std::string& field,
                       std::string message, bool atKey) {
    errors_.push_back(file_.error(kind, at, object, field, std::move(message), atKey));
}

// Reports each key outside `allowed` and returns false if there was one. `j` must already be known
// to be an object, since key() has no meaning for list entries. The callers here ignore the
// result: an unknown key is an error in the list but does not stop the rest from being checked.
bool ScenePlan::checkKeys(const json& j, Keys allowed, const std::string& object) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) continue;
        std::vector<std::string> names(allowed.begin(), allowed.end());
        report(Kind::Structure, *it, object, "", "unknown key '" + it.key() + "' (keys here: " + joined(names) + ")",
               true);
        ok = false;
    }
    return ok;
}

// Keeps names usable as path steps: walk() splits at '/' and refuses empty, "." and ".." steps, so
// an object with such a name could not be reached. `where` is the parent's path, as the object has
// no valid name of its own yet.
bool ScenePlan::checkName(const json& name, const std::string& where) {
    if (!name.is_string()) {
        report(Kind::WrongType, name, where, "name", "expected a text");
        return false;
    }
    const std::string& n = name.get_ref<const std::string&>();
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos) {
        report(Kind::BadValue, name, where, "name",
               "'" + n + "' is not an object name (not empty, no '/', not '.' or '..')");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

void ScenePlan::read() {
    // Each branch handles one wrong shape of the root and ends there, so the last one can loop
    // over a real list. In the scene branch checkKeys() runs as an init statement: an extra key is
    // reported and "objects" is still read.
    const json& root = file_.root();
    if (kind_ == FileKind::Template) {
        if (root.is_object() && root.contains("template"))
            report(Kind::Structure, root.at("template"), "", "",
                   "a template's root cannot be a placement; place the other template as a child", true);
        else if (auto object = readObject(root, nullptr))
            roots_.push_back(std::move(object));
    } else if (!root.is_object()) {
        report(Kind::Structure, root, "", "", "expected a scene: {\"objects\": [...]}");
    } else if (checkKeys(root, {"objects"}, ""); !root.contains("objects")) {
        report(Kind::Structure, root, "", "", "missing \"objects\"");
    } else if (const json& objects = root.at("objects"); !objects.is_array()) {
        report(Kind::WrongType, objects, "", "objects", "expected a list of objects");
    } else {
        for (const json& j : objects)
            if (auto object = readObject(j, nullptr)) roots_.push_back(std::move(object));
    }
    // Fields last: their paths may name objects further down the file.
    for (const FieldJob& job : jobs_)
        reader_.check(*job.field, *job.value, job.object->path(),
                      job.object->components[job.component].type->name + "." + job.field->name);
}

// Returns null when the entry is not an object or has no valid name; its components and children
// are then not looked at, and the caller leaves it out of the tree. In all other cases the object
// is returned even if parts of it were reported, so that paths to it still resolve. The parent
// pointer is set before anything else is read because path() is needed for the messages.
std::unique_ptr<PlannedObject> ScenePlan::readObject(const json& j, PlannedObject* parent) {
    std::string where = parent ? parent->path() : "";
    if (!j.is_object()) {
        report(Kind::WrongType, j, where, "", "expected an object: {\"name\": ...}");
        return nullptr;
    }
    auto object = std::make_unique<PlannedObject>();
    object->parent = parent;
    object->source = &j;
    if (j.contains("template")) {
        readPlacement(j, *object);
    } else {
        if (!j.contains("name")) {
            report(Kind::Structure, j, where, "", "an object needs a \"name\"");
            return nullptr;
        }
        if (!checkName(j.at("name"), where)) return nullptr;
        object->name = j.at("name").get<std::string>();
        checkKeys(j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
                  object->path());
    }
    // For a placement the mirrored components and children are already in the lists here, so what
    // the file adds lands behind them. mapCopy() and the component indices rely on copied entries
    // coming first.
    readProperties(j, *object);
    if (j.contains("components")) readComponents(j.at("components"), *object);
    if (j.contains("children")) {
        const json& children = j.at("children");
        if (!children.is_array())
            report(Kind::WrongType, children, object->path(), "children", "expected a list of objects");
        else
            for (const json& c : children)
                if (auto child = readObject(c, object.get())) object->children.push_back(std::move(child));
    }
    // Overrides come last so that their paths can also reach children added by this placement, and
    // so that they win over its own keys: with "tag": "A" on the placement and "tag": "B" under
    // ".", the root ends up with B.
    if (j.contains("template") && j.contains("overrides")) readOverrides(j.at("overrides"), *object);
    return object;
}

// Fills in the name first, because path() in the later messages uses it. The template's name is
// the default and stays in place when a given "name" is invalid. If the template is not a text or
// cannot be found, the object is marked unknown, which keeps walk() from reporting paths into it
// as missing.
void ScenePlan::readPlacement(const json& j, PlannedObject& object) {
    const json& name = j.at("template");
    std::string where = object.parent ? object.parent->path() : "";
    if (!name.is_string()) {
        report(Kind::WrongType, name, where, "template", "expected a template name");
        object.name = "?";
        object.unknown = true;
        return;
    }
    object.name = name.get<std::string>();
    if (j.contains("name") && checkName(j.at("name"), where)) object.name = j.at("name").get<std::string>();
    checkKeys(j,
              {"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children",
               "overrides"},
              object.path());
    object.placed = needs_.findTemplate(name.get<std::string>(), name, object.path());
    if (object.placed)
        mirror(*object.placed, object, j);
    else
        object.unknown = true;
}

// Copies the shape of the template's tree into the plan, without creating anything, so that
// overrides and paths can be checked against it. Each entry is marked as copied, so buildObject()
// does not create it a second time. The source of each is the placement in this file, which is
// where later errors about it will point. `enabled` stays empty, meaning the copy keeps the
// template's state.
void ScenePlan::mirror(const GameObject& source, PlannedObject& into, const json& placement) {
    for (const auto& c : source.components()) into.components.push_back({&c->type(), &placement, std::nullopt, true});
    for (size_t i = 0; i < source.childCount(); ++i) {
        const GameObject& s = source.child(i);
        if (s.destroyPending()) continue;  // the copy leaves those out too
        auto child = std::make_unique<PlannedObject>();
        child->name = s.name();
        child->parent = &into;
        child->source = &placement;
        child->copied = true;
        mirror(s, *child, placement);
        into.children.push_back(std::move(child));
    }
}

// Gives nullopt both when the key is absent and when its value was reported as wrong, so the
// caller just leaves the property unset. The three elements are read without a further test, which
// is sound only after reader_.check() has accepted the value.
std::optional<glm::vec3> ScenePlan::readVec3(const json& j, const char* key, const PlannedObject& object) {
    if (!j.contains(key)) return std::nullopt;
    const json& v = j.at(key);
    if (!reader_.check(kVector, v, object.path(), key)) return std::nullopt;
    return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// Serves objects, placements and override bodies alike. A key that is absent or wrong leaves its
// optional untouched, so for a copied object the template's value stays, and an earlier value from
// the same file survives too.
void ScenePlan::readProperties(const json& j, PlannedObject& object) {
    if (j.contains("tag") && reader_.check(kText, j.at("tag"), object.path(), "tag"))
        object.tag = j.at("tag").get<std::string>();
    if (j.contains("active") && reader_.check(kFlag, j.at("active"), object.path(), "active"))
        object.active = j.at("active").get<bool>();
    if (j.contains("layer")) {
        const json& layer = j.at("layer");
        const auto& names = needs_.layers;
        // The order of the tests decides the message: a valid number is taken, any other number is
        // out of range, anything else that is not a text has the wrong type, and a text is looked
        // up by name.
        if (std::optional<int> number = layerNumber(layer)) {
            object.layer = number;
        } else if (layer.is_number()) {
            report(Kind::BadValue, layer, object.path(), "layer", "layer numbers go from 0 to 31");
        } else if (!layer.is_string()) {
            report(Kind::WrongType, layer, object.path(), "layer", "expected a layer name or a number from 0 to 31");
        } else if (auto it = std::find(names.begin(), names.end(), layer.get<std::string>()); it != names.end()) {
            // A layer's number is its position in the name list: with the names Default, Cargo,
            // the text "Cargo" gives 1.
            object.layer = int(it - names.begin());
        } else {
            report(Kind::BadValue, layer, object.path(), "layer",
                   "unknown layer '" + layer.get<std::string>() + "' (" +
                       (names.empty() ? std::string("no layer names are loaded; give its number")
                                      : "layers: " + joined(names)) +
                       ")");
        }
    }
    if (auto position = readVec3(j, "position", object)) object.position = position;
    if (auto euler = readVec3(j, "rotation", object)) object.rotation = Transform::fromEuler(*euler);
    // The limit applies to the absolute value of each factor, so -2 is accepted and -20000 is
    // refused. Exactly 10000 still passes, since the comparison is strict.
    if (auto scale = readVec3(j, "scale", object)) {
        // A number that fits a float is not yet a size: the renderer and the physics would overflow.
        if (glm::any(glm::greaterThan(glm::abs(*scale), glm::vec3(kLargestScale))))
            report(Kind::BadValue, j.at("scale"), object.path(), "scale",
                   "each factor must be at most " + std::to_string(int(kLargestScale)) + " in size");
        else
            object.scale = scale;
    }
}

// A bad entry is reported and skipped while the rest of the list is still read. Skipped entries
// leave no gap in object.components, so an index there can be smaller than the entry's position in
// the file.
void ScenePlan::readComponents(const json& list, PlannedObject& object) {
    if (!list.is_array()) {
        report(Kind::WrongType, list, object.path(), "components", "expected a list of components");
        return;
    }
    for (const json& entry : list) {
        if (!entry.is_object()) {
            report(Kind::WrongType, entry, object.path(), "components", "expected {\"type\": name, \"fields\": {...}}");
            continue;
        }
        checkKeys(entry, {"type", "enabled", "fields"}, object.path());
        if (!entry.contains("type")) {
            report(Kind::Structure, entry, object.path(), "components", "a component needs a \"type\"");
            continue;
        }
        const json& typeName = entry.at("type");
        if (!typeName.is_string()) {
            report(Kind::WrongType, typeName, object.path(), "type", "expected a component type name");
            continue;
        }
        const std::string& name = typeName.get_ref<const std::string&>();
        const ComponentType* type = TypeRegistry::global().find(name);
        if (!type) {
            report(Kind::UnknownComponent, typeName, object.path(), "", "unknown component type '" + name + "'");
            continue;
        }
        if (!type->create) {
            report(Kind::BadValue, typeName, object.path(), name, name + " cannot be made from a file");
            continue;
        }
        // Templates are used by copying, so a component type that cannot be copied is refused when
        // the template is read and not at its first placement.
        if (kind_ == FileKind::Template && !needs_.prototypes.copyable(*type)) {
            report(Kind::BadValue, typeName, object.path(), name,
                   name + " cannot be copied, so no template can hold it");
            continue;
        }
        PlannedComponent component{type, &entry, std::nullopt, false};
        if (entry.contains("enabled") && reader_.check(kFlag, entry.at("enabled"), object.path(), name + ".enabled"))
            component.enabled = entry.at("enabled").get<bool>();
        // The component goes into the list before its fields are read, because readFields() finds
        // the type through the index and stores that index in each job.
        object.components.push_back(component);
        if (entry.contains("fields")) readFields(entry.at("fields"), object, object.components.size() - 1);
    }
}

void ScenePlan::readFields(const json& fields, PlannedObject& object, size_t component) {
    const ComponentType& type = *object.components[component].type;
    if (!fields.is_object()) {
        report(Kind::WrongType, fields, object.path(), type.name, "expected {\"field\": value, ...}");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (const FieldInfo* field = type.field(it.key())) {
            // The job keeps the component's index and not its address, because the list may still
            // grow and move its elements. The field's value is left unchecked until the end of
            // read(), when references can be resolved against the whole tree.
            jobs_.push_back({&object, component, field, &*it});
            continue;
        }
        std::vector<std::string> names = fieldNames(type);
        report(Kind::UnknownField, *it, object.path(), type.name + "." + it.key(),
               type.name + " has no field '" + it.key() + "' (" +
                   (names.empty() ? "it has none" : "fields: " + joined(names)) + ")",
               true);
    }
}

// Changes the planned copy in place: each key is a path from the copy's root, with "." for the
// root itself. Properties replace what was planned, and fields are queued behind the jobs already
// there. Because build() writes jobs in that order, an override's value is written after one the
// placement gave for the same field.
void ScenePlan::readOverrides(const json& overrides, PlannedObject& copy) {
    if (!overrides.is_object()) {
        report(Kind::WrongType, overrides, copy.path(), "overrides", "expected {\"path in the copy\": {...}}");
        return;
    }
    if (copy.unknown) return;  // the missing template is reported; its insides cannot be checked
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        // A null object means the path was reported or leads into an unknown template; in both
        // cases there is nothing to apply the body to. Problems with the path are placed at the
        // key, since the key is the path.
        Found found = walk(&copy, it.key(), *it, copy.path(), "overrides", it.key(), true);
        if (!found.object) continue;
        PlannedObject& target = *found.object;
        const json& body = *it;
        if (!body.is_object()) {
            report(Kind::WrongType, body, target.path(), "overrides", "expected {\"tag\": ..., \"components\": [...]}");
            continue;
        }
        checkKeys(body, {"tag", "layer", "active", "position", "rotation", "scale", "components"}, target.path());
        readProperties(body, target);
        if (!body.contains("components")) continue;
        const json& list = body.at("components");
        if (!list.is_array()) {
            report(Kind::WrongType, list, target.path(), "components", "expected a list of components");
            continue;
        }
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) {
                report(Kind::WrongType, entry, target.path(), "components",
                       "expected {\"type\": name, \"fields\": {...}}");
                continue;
            }
            checkKeys(entry, {"type", "enabled", "fields"}, target.path());
            const std::string& name = entry.at("type").get_ref<const std::string&>();
            // An override can change a component but not add one. A type that exists but is not on
            // this object and a type that does not exist at all are told apart below, because the
            // cure differs.
            int index = target.componentIndex(name);
            if (index < 0) {
                bool known = TypeRegistry::global().find(name) != nullptr;
                report(known ? Kind::MissingComponent : Kind::UnknownComponent, entry.at("type"), target.path(), "",
                       known ? target.path() + " has no " + name + " component to change"
                             : "unknown component type '" + name + "'");
                continue;
            }
            PlannedComponent& component = target.components[size_t(index)];
            if (entry.contains("enabled") &&
                reader_.check(kFlag, entry.at("enabled"), target.path(), name + ".enabled"))
                component.enabled = entry.at("enabled").get<bool>();
            if (entry.contains("fields")) readFields(entry.at("fields"), target, size_t(index));
        }
    }
}

// ---------------------------------------------------------------- paths

ScenePlan::Found ScenePlan::resolve(const json& path, const std::string& object, const std::string& field) {
    if (!path.is_string()) {
        report(Kind::WrongType, path, object, field, "expected an object path");
        return {};
    }
    const std::string& p = path.get_ref<const std::string&>();
    if (kind_ == FileKind::Scene) {
        if (p.starts_with('/')) return walk(nullptr, std::string_view(p).substr(1), path, object, field, p);
        report(Kind::BadValue, path, object, field,
               "'" + p + "' is not a scene path: a scene names objects as \"/Root/Child\"");
        return {};
    }
    if (!p.starts_with('/')) return walk(roots_.empty() ? nullptr : roots_.front().get(), p, path, object, field, p);
    report(Kind::BadValue, path, object, field,
           "'" + p + "' is absolute: a template names its objects from its root (\"Child/Grand\", \".\" for the root)");
    return {};
}

// From `from` (null: the scene's roots) down the steps of a path; `shown` is the path as the file has it.
ScenePlan::Found ScenePlan::walk(PlannedObject* from, std::string_view steps, const json& at, const std::string& object,
                                 const std::string& field, const std::string& shown, bool atKey) {
    // Takes one step per round. For "Body/Wheel" the first round looks up "Body" and leaves
    // "Wheel"; the second finds no slash, so it looks up "Wheel" and returns it. "." is accepted
    // alone and with a starting object; "/Van/" fails because its last step is empty.
    PlannedObject* here = from;
    if (from && steps == ".") return {here, true};
    while (true) {
        size_t slash = steps.find('/');
        std::string_view step = steps.substr(0, slash);
        if (step.empty() || step == "." || step == "..") {
            report(Kind::BadValue, at, object, field, "'" + shown + "' has an empty, '.' or '..' step", atKey);
            return {};
        }
        auto [match, count] = findChild(here, step);
        std::string place = here ? here->path() : std::string("the scene");
        if (count == 0) {
            // What an unknown template would have held cannot be known, so a missing child there
            // is not reported; the template's own error is already in the list.
            if (here && here->unknown) return {nullptr, false};
            report(Kind::MissingObject, at, object, field,
                   "'" + shown + "' names no object: " + place + " has no " + (here ? "child '" : "root '") +
                       std::string(step) + "'",
                   atKey);
            return {};
        }
        if (count > 1) {
            report(Kind::AmbiguousPath, at, object, field,
                   "'" + shown + "' is ambiguous: " + place + " has " + std::to_string(count) + " " +
                       (here ? "children" : "roots") + " named '" + std::string(step) + "'",
                   atKey);
            return {};
        }
        here = match;
        if (slash == std::string_view::npos) return {here, true};
        steps = steps.substr(slash + 1);
    }
}

// Looks a name up in an index that is extended on demand: the loop continues from the first
// sibling not yet entered. For siblings Van, Car, Van it holds Van with a count of 2 and the first
// of them, and Car with 1. The keys are views into the planned objects' own names, so a name must
// not change once it has been indexed.
ScenePlan::NameMatch ScenePlan::findChild(const PlannedObject* parent, std::string_view name) {
    const auto& siblings = parent ? parent->children : roots_;
    NameIndex& index = nameIndex_[parent];
    for (; index.indexed < siblings.size(); ++index.indexed) {
        PlannedObject* sibling = siblings[index.indexed].get();
        NameMatch& entry = index.names[sibling->name];
        if (entry.count++ == 0) entry.first = sibling;
    }
    auto it = index.names.find(name);
    return it == index.names.end() ? NameMatch{} : it->second;
}

// ---------------------------------------------------------------- building

std::vector<Handle<GameObject>> ScenePlan::build(Engine& engine) {
    std::vector<Handle<GameObject>> built;
    for (auto& root : roots_) {
        buildObject(*root, nullptr, engine);
        built.emplace_back(root->built);
    }
    // Fields are written after the last object exists, because a reference may point to an object
    // that is created later than the one holding it.
    for (const FieldJob& job : jobs_)
        reader_.write(*job.field, *job.value, *job.object->built->components()[job.component]);
    return built;
}

// Creates or finds the engine object, applies the planned values, then goes on to the children.
// Three cases exist: a placement is instantiated as a whole, a copied child already had `built`
// set by mapCopy() on its placement, and anything else is created here. Unset optionals are
// skipped, which leaves a copy as its template had it.
void ScenePlan::buildObject(PlannedObject& object, GameObject* parent, Engine& engine) {
    if (object.placed) {
        GameObject& copy = engine.instantiate(*object.placed, parent);
        // The copy takes the name from the plan, which may differ from the template's when the
        // placement gives one.
        copy.setName(object.name);
        mapCopy(object, copy);
    } else if (!object.copied) {
        // Only the top object of a template file becomes an engine template; its children are
        // ordinary objects under it.
        object.built = !parent && kind_ == FileKind::Template ? &engine.createTemplate(object.name)
                                                              : &engine.createObject(object.name, parent);
    }
    GameObject& o = *object.built;
    if (object.tag) o.setTag(*object.tag);
    if (object.layer) o.setLayer(*object.layer);
    if (object.active) o.setActive(*object.active);  // before the children: they are made inactive then
    if (object.position) o.transform().setLocalPosition(*object.position);
    if (object.rotation) o.transform().setLocalRotation(*object.rotation);
    if (object.scale) o.transform().setLocalScale(*object.scale);
    for (size_t i = 0; i < object.components.size(); ++i) {
        const PlannedComponent& c = object.components[i];
        // Copied components came with the instance, and attaching them again would double them and
        // shift every later index. New ones are attached in planned order, so that index i means
        // the same component in both lists.
        if (!c.copied) o.attach(c.type->create());
        if (c.enabled) o.components()[i]->setEnabled(*c.enabled);
    }
    for (auto& child : object.children) buildObject(*child, &o, engine);
}

// Needs a finished build(), since it follows `built` without a test. For a component that came
// from a template, the reported position is the placement in this file.
void ScenePlan::checkContracts(std::vector<LoadError>& violations) const {
    std::vector<const PlannedObject*> pending;
    for (const auto& r : roots_) pending.push_back(r.get());
    while (!pending.empty()) {
        const PlannedObject& object = *pending.back();
        pending.pop_back();
        for (size_t i = 0; i < object.components.size(); ++i) {
            const Component& component = *object.built->components()[i];
            for (const ContractCheck& rule : component.type().contract) {
                // Declared outside the try block so that violations a rule found before it threw
                // are kept, with the message about the stop added behind them.
                ContractReport found;
                try {
                    rule(component, found);
                } catch (const std::exception& e) {  // a rule that follows an empty reference, say
                    found.violation(std::string("the check stopped: ") + e.what());
                }
                for (const std::string& v : found.violations())
                    violations.push_back(file_.error(Kind::Contract, *object.components[i].source, object.built->path(),
                                                     component.type().name, v));
            }
        }
        // Pushed in reverse, so that the first child is taken from the stack first.
        for (auto it = object.children.rbegin(); it != object.children.rend(); ++it) pending.push_back(it->get());
    }
}

}  // namespace kerb
