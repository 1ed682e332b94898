/*
 * Turns a collider's index list into a Bullet triangle shape, leaving out broken triangles with a
 * warning. When none are left the returned ColliderShape has no shape, which the physics world
 * takes as nothing to collide with.
 */
#include "platform/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"

namespace kerb {

void MeshCollider::describe(Describe<MeshCollider>& d) {
    describeCollider(d);
    d.field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

ColliderShape MeshCollider::makeShape(glm::vec3 scale) const {
    ColliderShape s;
    auto mesh = std::make_unique<btTriangleMesh>();
    int skipped = 0;
    // Stops before an incomplete last triple: 7 indices give two triangles and one left over.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        int n = int(vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++skipped;
            continue;
        }
        // The collider's frame sits at the transformed center and has no scale, so both are worked
        // into the vertices here.
        auto at = [&](int k) { return toBt((vertices[size_t(k)] - center) * scale); };
        mesh->addTriangle(at(a), at(b), at(c));
    }
    if (skipped > 0 || triangles.size() % 3 != 0)
        Log::warning("physics: MeshCollider on " + gameObject().path() + " has " + std::to_string(skipped) +
                  " triangles with vertex indices out of range and " + std::to_string(triangles.size() % 3) +
                  " indices left over; they are left out");
    if (mesh->getNumTriangles() == 0) {
        Log::warning("physics: MeshCollider on " + gameObject().path() + " has no triangles; it collides with nothing");
        return s;
    }
    s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    // The Bullet shape only points to the mesh, so the mesh must live as long as the shape does.
    s.triangles = std::move(mesh);
    return s;
}

}  // namespace kerb
