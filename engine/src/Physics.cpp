/*
 * Finds the topmost active box collider at a ray's point, taking later behaviours first.
 */
#include "engine/Physics.h"

#include <cmath>

#include "engine/Scene.h"

namespace engine {

bool BoxCollider::Contains(Vec2 world) const {
  const Vec2 centre = Host().WorldPosition();
  const Vec2 size = Host().Size();
  // The position is the box's centre, and its edges count as inside.
  return std::abs(world.x - centre.x) <= size.x / 2 && std::abs(world.y - centre.y) <= size.y / 2;
}

std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray) {
  const auto& behaviours = scene.Behaviours();
  for (auto it = behaviours.rbegin(); it != behaviours.rend(); ++it) {
    // Slots emptied during a walk hold null, which the cast passes on.
    auto* collider = dynamic_cast<BoxCollider*>(it->get());
    if (collider && collider->IsActiveAndEnabled() && collider->Contains(ray.through))
      return RaycastHit{collider, ray.through};
  }
  return std::nullopt;
}

}  // namespace engine
