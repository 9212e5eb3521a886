#pragma once
// Just enough physics for a surface that the pointer draws on: a box collider on an element,
// and a ray from the main camera through a point, cast against a scene's colliders.
//
// The main camera looks at the layout straight along the depth axis, so its ray through the
// pointer meets the layout's plane (depth 0) at the pointer's world position, which in this
// engine is its position in layout units.
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Element.h"

namespace engine {

class Scene;

// Its element's rectangle (unrotated), while the element is visible.
class BoxCollider : public Behaviour {
 public:
  bool Contains(Vec2 world) const;
};

// A ray from the main camera through a world point.
struct Ray {
  Vec2 through;
};
inline Ray RayFromCamera(Vec2 worldPoint) { return Ray{worldPoint}; }

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec2 point;  // where the ray meets the collider, at depth 0
};

// The front-most live collider of the scene that the ray meets (later in the layout is further
// in front), or none.
std::optional<RaycastHit> Raycast(const Scene& scene, const Ray& ray);

}  // namespace engine
