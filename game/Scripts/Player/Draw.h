#pragma once
// A drawing pad: while the pointer's button mouseLeft is held over a collider, every frame adds
// a copy of the dot baseDot where the pointer is, so that a drag draws a dotted line.
#include <string>

#include "engine/Backend.h"
#include "engine/Behaviour.h"
#include "engine/Element.h"

class Draw : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override;
  void DescribeFields(engine::Fields& fields) override;
  void OnFrame() override;

  engine::Image* baseDot = nullptr;  // the template, hidden; copies go beside it
  engine::PointerButton mouseLeft = engine::PointerButton::Left;
  static std::string toolType;  // the tool's name; nothing reads or writes it yet
};
