#pragma once
// A scene: its element tree, the behaviours on its elements, and the tweens on its elements.
// Destroying a scene ends all of them; its behaviours' sequences and delayed calls go first.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Element.h"

namespace engine {

class Registry;
class TweenRunner;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name; }
  int BuildIndex() const { return buildIndex; }

  Element& Root() { return *root; }
  const Element& Root() const { return *root; }

  // By scene-level id; elements inside copies of a list's template are not indexed. Elements
  // that code added since the last index are found too, by a walk of the tree.
  Element* Find(std::string_view id) const;
  // Rebuilds the id index after the tree changed shape.
  void IndexIds();

  Behaviour& AddBehaviour(std::unique_ptr<Behaviour> behaviour, Element& host, std::string className);
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours; }
  // The first active behaviour of type T, or null.
  template <class T>
  T* FindBehaviour() const {
    for (const auto& b : behaviours)
      if (auto* typed = dynamic_cast<T*>(b.get()); typed && typed->IsActiveAndEnabled()) return typed;
    return nullptr;
  }
  // A live behaviour of that class, an active one first; null when there is none.
  Behaviour* FindBehaviourByClass(std::string_view className) const;
  // The first live behaviour of type T on that element, or null (rows made from a template).
  template <class T>
  T* FindBehaviourOn(const Element& host) const {
    for (const auto& b : behaviours)
      if (auto* typed = dynamic_cast<T*>(b.get()); typed && &typed->Host() == &host && !typed->destroyed) return typed;
    return nullptr;
  }
  // Destroys a behaviour together with its element subtree and everything on it.
  void Destroy(Behaviour& behaviour);
  // Destroys an element subtree with the behaviours and tweens on it. The element leaves the
  // tree at once; the objects are freed at the next frame, so a handler may destroy its own.
  void DestroyElement(Element& element);

  // Moves an element with its subtree, the behaviours on them and their tweens into another
  // scene (objects that survive scene changes).
  void MoveSubtreeTo(Element& element, Scene& target);

  // Held apart, so that only the files that use tweens compile their header.
  TweenRunner& Tweens() { return *tweens; }
  const TweenRunner& Tweens() const { return *tweens; }

  // Whether anything drawn in the tree changed since the last call (a new scene has).
  void MarkPictureChanged() { pictureChanged = true; }
  bool TakePictureChange() { return std::exchange(pictureChanged, false); }
  // Whether an active behaviour has an every-frame handler of its own, which needs every frame.
  bool RunsFrameHandlers() const;
  // The earliest moment of the clock at which a delayed call or a sequence's wait is due.
  std::optional<double> NextDue() const;

  // An activation has just shown the element: the behaviours it shows run their activation
  // handlers.
  void Shown(const Element& element);

  // Frame phases, in order: every-frame handlers, sequences, delayed calls.
  void RunFrameHandlers();
  void StepSequences();
  void StepDelayedCalls();

 private:
  // Takes the behaviours on a subtree out of the list (leaving empty slots while the list is
  // being walked) and returns them.
  std::vector<std::unique_ptr<Behaviour>> TakeBehavioursOn(const Element& subtree);
  void DropEmptySlots();
  void FreeDestroyed();
  // Ends what a behaviour started and empties its weak references.
  static void Silence(Behaviour& behaviour);

  std::string name;
  int buildIndex;
  std::unique_ptr<Element> root;
  std::vector<std::unique_ptr<Behaviour>> behaviours;
  std::unordered_map<std::string, Element*> ids;
  std::unique_ptr<TweenRunner> tweens;
  std::vector<std::unique_ptr<Behaviour>> destroyedBehaviours;
  std::vector<std::unique_ptr<Element>> destroyedElements;
  int walking = 0;  // frame phases in progress over the behaviour list
  bool pictureChanged = true;
};

// A malformed layout file, an unknown element kind or class, a duplicate id.
class LayoutError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Makes a scene from its layout file: the element tree, then the behaviours, then wires every
// behaviour's fields. Throws LayoutError or WiringError with the file and the id.
std::unique_ptr<Scene> LoadScene(const std::filesystem::path& layoutFile, std::string name, int buildIndex,
                                 const Registry& registry);

}  // namespace engine
