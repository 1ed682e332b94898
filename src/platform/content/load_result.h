#pragma once
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace kerb {

class GameObject;

// One problem found in a content file: where it is (file, line, column, the object's path, the field) and
// what is wrong. Lines and columns count from 1; a problem with no position in the file has line 0.
struct LoadError {
    enum class Kind {
        File,              // the file cannot be read
        Syntax,            // malformed JSON
        Structure,         // a key that does not belong, a key that is missing, a duplicate key
        BadValue,          // a value of the right type outside what is allowed (a name, a range, an address)
        UnknownComponent,  // no component type of that name
        UnknownField,      // the component type has no such field
        WrongType,         // the value does not fit the field
        MissingObject,     // a path names no object
        MissingComponent,  // the object has no component of the named type
        UnknownOperation,  // the component type has no such operation
        MissingAsset,      // no such file under the asset kind's folder
        AmbiguousPath,     // two siblings on the path have the same name
        MissingTemplate,   // no template of that name
        TemplateCycle,     // templates that place each other
        Contract,          // a rule of the scene contract does not hold
    };

    Kind kind = Kind::Structure;
    std::string file;
    int line = 0;
    int column = 0;
    std::string object;  // "/Root/Child", or empty
    std::string field;   // "Type.field", "position", a settings key..., or empty
    std::string message;

    // "file:line:column: object: field: message", leaving out what is empty.
    std::string text() const;
};

// What a load did. With any error nothing was built; contract violations leave what was built in place.
struct LoadResult {
    std::vector<LoadError> errors;
    std::vector<LoadError> violations;
    std::vector<Handle<GameObject>> roots;  // the roots built (the template, for a template)

    bool loaded() const { return errors.empty(); }
    bool ok() const { return errors.empty() && violations.empty(); }
    void append(const LoadResult& other);
};

}  // namespace kerb
