// The app: the marks that the painter shows for the input, one mechanism for every screen. A
// button or toggle is held while the pointer that went down on it stays down over it, or while
// the key that clicked it stays down; the input field that the typing goes to is marked so.
// The marks are renewed at the end of every frame, after whatever the frame changed.
#include <algorithm>

#include "engine/App.h"

namespace engine {

namespace {

bool Pressable(const Element* element) {
  if (!element) return false;
  if (element->Kind() == ElementKind::Button) return static_cast<const Button*>(element)->IsEnabled();
  return element->Kind() == ElementKind::Toggle;
}

}  // namespace

void App::NoteKeyHold(const std::string& key, Element* took) {
  if (Pressable(took)) keysHolding.emplace_back(key, took);
}

void App::RenewInputMarks(const FrameInput& input) {
  for (const std::string& key : input.keysUp)
    std::erase_if(keysHolding, [&](const auto& hold) { return hold.first == key; });
  if (pointer.leftHeld && !pointerWasHeld) pointerDownOn = HitTest(pointer.at);
  if (!pointer.leftHeld || (pointerDownOn && !Holds(*pointerDownOn))) pointerDownOn = nullptr;
  pointerWasHeld = pointer.leftHeld;

  // Only what a click would still reach shows held: a button that went, was covered or turned
  // off lets go.
  std::vector<Element*> held;
  if (Pressable(pointerDownOn) && HitTest(pointer.at) == pointerDownOn) held.push_back(pointerDownOn);
  std::erase_if(keysHolding, [&](const auto& hold) { return !Holds(*hold.second); });
  for (const auto& [key, element] : keysHolding)
    if (Pressable(element) && Reaches(*element)) held.push_back(element);
  for (Element* element : heldMarked)
    if (std::find(held.begin(), held.end(), element) == held.end() && Holds(*element)) element->SetHeld(false);
  for (Element* element : held) element->SetHeld(true);
  heldMarked = std::move(held);

  InputField* typing = TypingTarget();
  if (typingMarked != typing && typingMarked && Holds(*typingMarked)) typingMarked->SetTypingFocus(false);
  if (typing) typing->SetTypingFocus(true);
  typingMarked = typing;
}

// A scene change: what the old scene held is gone; marks in the scenes that stay are taken off.
void App::DropInputMarks() {
  for (Element* element : heldMarked)
    if (Holds(*element)) element->SetHeld(false);
  if (typingMarked && Holds(*typingMarked)) typingMarked->SetTypingFocus(false);
  heldMarked.clear();
  keysHolding.clear();
  pointerDownOn = nullptr;
  typingMarked = nullptr;
}

}  // namespace engine
