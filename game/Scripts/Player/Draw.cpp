#include "Scripts/Player/Draw.h"

#include "engine/App.h"
#include "engine/Physics.h"
#include "platform/Json.h"

std::string Draw::toolType;

void Draw::Wire(engine::Wiring& w) { w.Field("baseDot", baseDot); }

void Draw::DescribeFields(engine::Fields& f) {
  f.Add("mouseLeft", mouseLeft);
  f.Add("toolType", toolType);
}

void Draw::OnFrame() {
  const engine::PointerState& pointer = GetApp().Pointer();
  // The engine's pointer is already in world units: the layout's.
  const engine::Vec2 world = pointer.at;
  const engine::Ray ray = engine::RayFromCamera(world);
  if (!pointer.Held(mouseLeft) || !engine::Raycast(OwnerScene(), ray)) return;
  engine::Element& dot = baseDot->Parent()->AddChild(baseDot->Clone());
  dot.SetId("");  // ids stay unique in the scene
  dot.SetActive(true);
  dot.SetWorldPosition(world);
  dot.SetRotation(baseDot->Rotation());
}
