/*
 * Checks JSON values against a component's field descriptions and, in a separate step, writes them
 * into the component. check sends each value to checkOne, whose failures add to the shared error
 * list through fail. write converts without testing again, so only values that passed check may
 * reach it. Both steps find other objects through the resolver: check needs just the plan, while
 * write takes ids from objects already built. Paths are resolved from object_, which check sets
 * and write only reads.
 */
#include "platform/content/field_reader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/content/asset_catalog.h"
#include "platform/content/component_prototypes.h"
#include "platform/content/json_file.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace kerb {
namespace {

using nlohmann::json;
using Kind = LoadError::Kind;

// Wording for error messages: wrongType puts it after "expected ", and a list field puts "a list
// of " in front of it.
const char* formOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a text";
        case FieldKind::Vec3:
            return "[x, y, z]";
        case FieldKind::Color:
            return "[r, g, b, a]";
        case FieldKind::Object:
            return "an object path or null";
        case FieldKind::ComponentRef:
            return "{\"object\": path, \"component\": type} or null";
        case FieldKind::Asset:
            return "an asset name or null";
        case FieldKind::Call:
            return "{\"target\": path, \"component\": type, \"operation\": name}";
    }
    return "";
}

// The comparison is made in double, before any narrowing: 1e39 is a valid JSON number but lies
// above FLT_MAX, about 3.4e38, and fails.
bool isFloat(const json& v) { return v.is_number() && std::fabs(v.get<double>()) <= FLT_MAX; }

// A path that led into a missing template cannot be checked, and that template is reported already.
bool settled(const ObjectResolver::Found& at) { return at.object || !at.known; }

// Parsed integers without a minus sign are stored as unsigned, so they need their own branch. Read
// as int64_t, 18446744073709551615 would turn into -1 and pass the range test below; as uint64_t
// it fails against INT_MAX.
bool fitsInt(const json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT_MAX);
    return v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
}

}  // namespace

FieldReader::FieldReader(const JsonFile& file, ObjectResolver& resolver, AssetCatalog& assets,
                         ComponentPrototypes& prototypes, std::vector<LoadError>& errors)
    : file_(file), resolver_(resolver), assets_(assets), prototypes_(prototypes), errors_(errors) {}

// The result is false every time, so that callers can write `return fail(...)` or `test ||
// fail(...)`. `atKey` is set by callers whose complaint is about a key that should not be there,
// not about its value.
bool FieldReader::fail(Kind kind, const json& at, const std::string& label, std::string message, bool atKey) {
    errors_.push_back(file_.error(kind, at, object_, label, std::move(message), atKey));
    return false;
}

bool FieldReader::wrongType(const json& at, const std::string& label, const std::string& form) {
    // Numbers, true, false and null are quoted as written; texts, lists and objects are named by
    // kind only, so a long value does not fill the message.
    std::string got = at.is_number()   ? "the number " + at.dump()
                      : at.is_string() ? "a text"
                      : at.is_array()  ? "a list"
                      : at.is_object() ? "an object {...}"
                                       : at.dump();  // true, false, null
    return fail(Kind::WrongType, at, label, "expected " + form + ", got " + got);
}

bool FieldReader::check(const FieldInfo& field, const json& value, const std::string& object,
                        const std::string& label) {
    // Outlives this call: checkOne and fail read it now, and target reads it later when write
    // follows references.
    object_ = object;
    if (!field.isList) return checkOne(field, value, label);
    if (!value.is_array()) return wrongType(value, label, std::string("a list of ") + formOf(field.kind));
    bool ok = true;
    // checkOne stands to the left of &&, so the remaining elements are still checked after one
    // fails. The label carries the index: the third element of "stops" is reported as "stops[2]".
    for (size_t i = 0; i < value.size(); ++i)
        ok = checkOne(field, value[i], label + "[" + std::to_string(i) + "]") && ok;
    return ok;
}

// A list of the wrong length counts as a wrong type, so [1, 2] for a Vec3 is answered with the
// whole expected form. Otherwise the first bad number ends the check, and the error points at that
// number.
bool FieldReader::checkNumbers(const json& value, size_t count, const std::string& label, const char* form) {
    if (!value.is_array() || value.size() != count) return wrongType(value, label, form);
    for (const json& n : value) {
        if (!n.is_number()) return wrongType(n, label, form);
        if (!isFloat(n)) return fail(Kind::BadValue, n, label, "out of range for a number");
    }
    return true;
}

bool FieldReader::checkKeys(const json& value, std::initializer_list<const char*> required,
                            std::initializer_list<const char*> optional, const std::string& label, const char* form) {
    if (!value.is_object()) return wrongType(value, label, form);
    bool ok = true;
    // A missing key has no place in the file, so the error points at the enclosing object. Neither
    // loop stops early: a value with one key missing and one misspelled gives both errors.
    for (const char* key : required)
        if (!value.contains(key)) ok = fail(Kind::Structure, value, label, std::string("missing \"") + key + "\"");
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto is = [&](const char* key) { return it.key() == key; };
        if (std::none_of(required.begin(), required.end(), is) && std::none_of(optional.begin(), optional.end(), is))
            ok = fail(Kind::Structure, *it, label, "unknown key '" + it.key() + "'", true);
    }
    return ok;
}

// The component of `typeName` on `object`: the type must exist, the object must carry one, and a
// reference field must accept it.
bool FieldReader::checkComponent(const PlannedObject& object, const json& typeName, const FieldInfo* field,
                                 const std::string& label, const ComponentType** result) {
    // On success `*result` is the type, with one exception below; on failure it is left as the
    // caller set it.
    if (!typeName.is_string()) return wrongType(typeName, label, "a component type name");
    const std::string& name = typeName.get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::global().find(name);
    if (!type) return fail(Kind::UnknownComponent, typeName, label, "unknown component type '" + name + "'");
    if (object.componentIndex(name) < 0) {
        // The plan of this object is incomplete, so a component not found in it proves nothing.
        // The answer is true with `*result` untouched, and the Call case takes the null type as
        // its sign to stop checking.
        if (object.unknown) return true;
        return fail(Kind::MissingComponent, typeName, label, object.path() + " has no " + name + " component");
    }
    // Calls pass no field, since their target may be any type that has the operation. A type that
    // has no prototype cannot be tried against the field and passes.
    if (field) {
        const Component* prototype = prototypes_.get(*type);
        if (prototype && !field->accepts(*prototype))
            return fail(Kind::WrongType, typeName, label,
                        "takes a " + field->refType + ", and a " + name + " is not one");
    }
    *result = type;
    return true;
}

bool FieldReader::checkOne(const FieldInfo& field, const json& value, const std::string& label) {
    const char* form = formOf(field.kind);
    switch (field.kind) {
        case FieldKind::Bool:
            return value.is_boolean() || wrongType(value, label, form);
        case FieldKind::Int:
            // 3 passes, but 3.0 is stored as a floating-point number and is refused; the Float
            // case takes both.
            if (!value.is_number_integer()) return wrongType(value, label, form);
            return fitsInt(value) || fail(Kind::BadValue, value, label, "out of range for a whole number");
        case FieldKind::Float:
            if (!value.is_number()) return wrongType(value, label, form);
            return isFloat(value) || fail(Kind::BadValue, value, label, "out of range for a number");
        case FieldKind::String:
            return value.is_string() || wrongType(value, label, form);
        case FieldKind::Vec3:
            return checkNumbers(value, 3, label, form);
        case FieldKind::Color:
            return checkNumbers(value, 4, label, form);
        case FieldKind::Object:
            // Null is a valid value meaning no object; writeOne turns it into an empty id.
            if (value.is_null()) return true;
            if (!value.is_string()) return wrongType(value, label, form);
            return settled(resolver_.resolve(value, object_, label));
        case FieldKind::ComponentRef: {
            if (value.is_null()) return true;
            // This has to come before the lookups below: operator[] on a const json object
            // requires the key to exist.
            if (!checkKeys(value, {"object", "component"}, {}, label, form)) return false;
            ObjectResolver::Found at = resolver_.resolve(value["object"], object_, label);
            const ComponentType* type = nullptr;
            return at.object ? checkComponent(*at.object, value["component"], &field, label, &type) : settled(at);
        }
        case FieldKind::Asset: {
            // An empty text means no asset, just as null does, and skips the name and file checks.
            if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) return true;
            if (!value.is_string()) return wrongType(value, label, form);
            const std::string& name = value.get_ref<const std::string&>();
            const char* folder = AssetCatalog::folderOf(field.refType);
            if (!folder)
                return fail(Kind::BadValue, value, label, "the field's asset kind '" + field.refType + "' is unknown");
            // exists also says no to an unsafe name, so without this earlier test such a name
            // would be reported as a missing file.
            if (!AssetCatalog::isSafeName(name))
                return fail(Kind::BadValue, value, label,
                            "'" + name + "' is not an asset name (a path inside " + folder + "/, without '..')");
            if (!assets_.exists(field.refType, name))
                return fail(Kind::MissingAsset, value, label,
                            "no " + field.refType + " '" + name + "' (content/" + folder + "/" + name + ")");
            return true;
        }
        case FieldKind::Call: {
            // "arg" is optional at this point because whether it belongs here depends on the
            // operation, which is looked up further down.
            if (!checkKeys(value, {"target", "component", "operation"}, {"arg"}, label, form)) return false;
            ObjectResolver::Found at = resolver_.resolve(value["target"], object_, label);
            const ComponentType* type = nullptr;
            if (!at.object) return settled(at);
            if (!checkComponent(*at.object, value["component"], nullptr, label, &type)) return false;
            if (!type) return true;  // on a missing template's copy: nothing more to check
            const json& op = value["operation"];
            if (!op.is_string()) return wrongType(op, label, "an operation name");
            const OperationInfo* info = type->operation(op.get_ref<const std::string&>());
            if (!info)
                return fail(Kind::UnknownOperation, op, label,
                            type->name + " has no operation '" + op.get_ref<const std::string&>() + "'");
            if (info->takesInt && !value.contains("arg"))
                return fail(Kind::Structure, value, label, info->name + " takes a whole number: missing \"arg\"");
            if (!info->takesInt && value.contains("arg"))
                return fail(Kind::Structure, value["arg"], label, info->name + " takes no argument", true);
            // After the two tests above, "arg" is present exactly when the operation takes a
            // number, so it can be read here. 3000000000 is a whole number out of range and gets
            // BadValue; 1.5 or a text gets WrongType.
            if (info->takesInt && !fitsInt(value["arg"]))
                return value["arg"].is_number_integer()
                           ? fail(Kind::BadValue, value["arg"], label, "out of range for a whole number")
                           : wrongType(value["arg"], label, "a whole number");
            return true;
        }
    }
    // A kind that no case handles fails without adding an error.
    return false;
}

// Returns null both for a null path and for a path that leads to no planned object; the callers
// write an empty reference in either case.
const PlannedObject* FieldReader::target(const json& path) {
    return path.is_null() ? nullptr : resolver_.resolve(path, object_, "").object;
}

void FieldReader::write(const FieldInfo& field, const json& value, Component& component) {
    if (!field.isList) return writeOne(field, value, field.address(component));
    // The list gets its final length before the address of an element is asked for. An empty JSON
    // list resizes the field to 0.
    field.resize(component, value.size());
    for (size_t i = 0; i < value.size(); ++i) writeOne(field, value[i], field.element(component, i));
}

// `slot` must point at the C++ type that belongs to the field's kind, such as glm::vec4 for Color;
// the casts cannot notice a mismatch.
void FieldReader::writeOne(const FieldInfo& field, const json& value, void* slot) {
    auto vec = [&](size_t i) { return value[i].get<float>(); };
    switch (field.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(slot) = value.get<bool>();
            break;
        case FieldKind::Int:
            *static_cast<int*>(slot) = value.get<int>();
            break;
        case FieldKind::Float:
            *static_cast<float*>(slot) = value.get<float>();
            break;
        case FieldKind::String:
            *static_cast<std::string*>(slot) = value.get<std::string>();
            break;
        case FieldKind::Vec3:
            *static_cast<glm::vec3*>(slot) = {vec(0), vec(1), vec(2)};
            break;
        case FieldKind::Color:
            *static_cast<glm::vec4*>(slot) = {vec(0), vec(1), vec(2), vec(3)};
            break;
        case FieldKind::Object: {
            const PlannedObject* o = target(value);
            // The id comes from the built object, so the objects a field refers to must be built
            // before fields are written.
            static_cast<HandleBase*>(slot)->id = o ? o->built->id() : ObjectId{};
            break;
        }
        case FieldKind::ComponentRef: {
            const PlannedObject* o = value.is_null() ? nullptr : target(value["object"]);
            // The index found in the plan is used directly on the built object's component list,
            // so both must keep the same order. A null value, an unresolved path and a component
            // missing from the plan all end as -1, which writes an empty id.
            int index = o ? o->componentIndex(value["component"].get<std::string>()) : -1;
            static_cast<HandleBase*>(slot)->id = index >= 0 ? o->built->components()[size_t(index)]->id() : ObjectId{};
            break;
        }
        case FieldKind::Asset:
            // Null is written as an empty name, the same result as an empty text in the file.
            static_cast<AssetRef*>(slot)->name = value.is_null() ? std::string() : value.get<std::string>();
            break;
        case FieldKind::Call: {
            auto* call = static_cast<ControlCall*>(slot);
            const PlannedObject* o = target(value["target"]);
            // Only the target is linked here; the component and the operation are kept as names.
            call->target = o ? o->built : nullptr;
            call->component = value["component"].get<std::string>();
            call->operation = value["operation"].get<std::string>();
            call->hasArgument = value.contains("arg");
            // Without "arg" the argument is 0, and hasArgument tells that apart from a 0 written
            // in the file.
            call->argument = call->hasArgument ? value["arg"].get<int>() : 0;
            break;
        }
    }
}

}  // namespace kerb
