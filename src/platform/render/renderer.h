#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace kerb {

// What draws a mesh on an object: drawn while the component is enabled. The mesh is a mesh asset, or a
// built-in primitive by name ("cube", "sphere", "plane", ...) when `mesh` is empty. The material asset
// gives the look; `color` tints it (the object's own material instance) and `emission` adds light.
class Renderer : public Component {
public:
    using ComponentClass = Renderer;
    static const ComponentType& staticType() { return familyType<Renderer>("Renderer"); }

    AssetRef mesh;
    std::string primitive;
    AssetRef material;
    Color color{1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};

protected:
    template <class T>
    static void describeRenderer(Describe<T>& d) {
        d.template field<AssetRef>("mesh", &T::mesh, "mesh")
            .template field<std::string>("primitive", &T::primitive)
            .template field<AssetRef>("material", &T::material, "material")
            .template field<Color>("color", &T::color)
            .template field<Color>("emission", &T::emission);
    }
};

}  // namespace kerb
