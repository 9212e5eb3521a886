// A scene: its tree, ids, behaviours, tweens; destroying parts of it and moving survivors out.
//
//   helpers          subtree membership
//   life             construction, destruction (sequences and delayed calls first)
//   ids              the scene-level index
//   behaviours       adding, finding, destroying, moving to another scene
//   frame phases     every-frame handlers, sequences, delayed calls; what the next frames need
//   activation       the activation handlers of the behaviours an activation shows
#include "engine/Scene.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/Tween.h"
#include "platform/Log.h"

namespace engine {

namespace {

using ElementSet = std::unordered_set<const Element*>;

void Collect(const Element& element, ElementSet& into) {
  into.insert(&element);
  for (const auto& child : element.Children()) Collect(*child, into);
}

ElementSet SubtreeOf(const Element& element) {
  ElementSet set;
  Collect(element, set);
  return set;
}

bool Within(const Element& element, const Element& top) {
  for (const Element* e = &element; e; e = e->Parent())
    if (e == &top) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

void Scene::Silence(Behaviour& behaviour) {
  behaviour.alive.reset();
  behaviour.sequences.Clear();
  behaviour.delayedCalls.clear();
}

Scene::Scene(std::string name, int buildIndex)
    : name(std::move(name)), buildIndex(buildIndex), tweens(std::make_unique<TweenRunner>()) {
  root = std::make_unique<Group>();
  root->SetName(this->name);
  root->SetSize({720, 1280});
  root->scene = this;
}

Scene::~Scene() {
  for (auto* list : {&behaviours, &destroyedBehaviours})
    for (auto& b : *list)
      if (b) Silence(*b);
  tweens->Clear();
  behaviours.clear();
  destroyedBehaviours.clear();
}

// ---------------------------------------------------------------------------------------------
// Ids

// Elements added by code after the index was made are found by a walk.
Element* Scene::Find(std::string_view id) const {
  auto it = ids.find(std::string(id));
  if (it != ids.end()) return it->second;
  return id.empty() ? nullptr : FindById(*root, id);
}

void Scene::IndexIds() {
  ids.clear();
  auto index = [this](auto& self, Element& element) -> void {
    if (!element.Id().empty()) ids.emplace(element.Id(), &element);
    // Rows of a list repeat their template's ids, so they stay out of the index.
    if (element.Kind() == ElementKind::List) return;
    for (const auto& child : element.Children()) self(self, *child);
  };
  index(index, *root);
}

// ---------------------------------------------------------------------------------------------
// Behaviours

Behaviour& Scene::AddBehaviour(std::unique_ptr<Behaviour> behaviour, Element& host, std::string className) {
  behaviour->className = std::move(className);
  behaviour->host = &host;
  behaviour->scene = this;
  behaviours.push_back(std::move(behaviour));
  return *behaviours.back();
}

Behaviour* Scene::FindBehaviourByClass(std::string_view className) const {
  Behaviour* live = nullptr;
  for (const auto& b : behaviours) {
    if (!b || b->destroyed || b->ClassName() != className) continue;
    if (b->IsActiveAndEnabled()) return b.get();
    if (!live) live = b.get();
  }
  return live;
}

std::vector<std::unique_ptr<Behaviour>> Scene::TakeBehavioursOn(const Element& subtree) {
  ElementSet members = SubtreeOf(subtree);
  std::vector<std::unique_ptr<Behaviour>> taken;
  for (auto& slot : behaviours)
    if (slot && members.count(slot->host)) taken.push_back(std::move(slot));
  if (walking == 0) DropEmptySlots();
  return taken;
}

void Scene::DropEmptySlots() { std::erase(behaviours, nullptr); }

void Scene::FreeDestroyed() {
  destroyedBehaviours.clear();
  destroyedElements.clear();
}

void Scene::Destroy(Behaviour& behaviour) {
  if (&behaviour.Host() != root.get()) {
    DestroyElement(behaviour.Host());
    return;
  }
  // A behaviour on the root goes alone: the root stays.
  for (auto& slot : behaviours) {
    if (slot.get() != &behaviour) continue;
    Silence(*slot);
    slot->destroyed = true;
    destroyedBehaviours.push_back(std::move(slot));
  }
  if (walking == 0) DropEmptySlots();
}

void Scene::DestroyElement(Element& element) {
  if (Scene* owner = element.OwnerScene(); owner && owner != this) {
    owner->DestroyElement(element);
    return;
  }
  if (&element == root.get() || !element.Parent()) {
    platform::LogError("scene " + name + ": the root cannot be destroyed");
    return;
  }
  for (auto& b : TakeBehavioursOn(element)) {
    Silence(*b);
    b->destroyed = true;
    destroyedBehaviours.push_back(std::move(b));
  }
  for (const Element* e : SubtreeOf(element)) tweens->KillTweensOf(*e);
  destroyedElements.push_back(element.Parent()->DetachChild(element));
  IndexIds();
}

void Scene::MoveSubtreeTo(Element& element, Scene& target) {
  if (element.OwnerScene() != this || &element == root.get() || &target == this) return;
  Vec2 world = element.WorldPosition();
  ElementSet members = SubtreeOf(element);
  for (auto& b : TakeBehavioursOn(element)) {
    b->scene = &target;
    target.behaviours.push_back(std::move(b));
  }
  tweens->MoveTweensTo(*target.tweens, [&](const Element& e) { return members.count(&e) > 0; });
  Element& moved = target.root->AddChild(element.Parent()->DetachChild(element));
  moved.SetWorldPosition(world);
  IndexIds();
  target.IndexIds();
}

// ---------------------------------------------------------------------------------------------
// Frame phases
//
// Each walks the behaviours there were at its start by position; behaviours added meanwhile
// wait for the next frame, and slots emptied meanwhile are skipped and dropped at the end.

namespace {

void RunFrameHandler(Behaviour& b) {
  try {
    b.OnFrame();
  } catch (const std::exception& e) {
    platform::LogError(b.ClassName() + ".OnFrame failed: " + e.what());
  }
}

}  // namespace

void Scene::RunFrameHandlers() {
  if (walking == 0) FreeDestroyed();
  ++walking;
  for (std::size_t i = 0, n = behaviours.size(); i < n; ++i) {
    Behaviour* b = behaviours[i].get();
    if (b && b->IsActiveAndEnabled()) RunFrameHandler(*b);
  }
  if (--walking == 0) DropEmptySlots();
}

void Scene::StepSequences() {
  ++walking;
  for (std::size_t i = 0, n = behaviours.size(); i < n; ++i)
    if (Behaviour* b = behaviours[i].get(); b && !b->destroyed) b->StepSequences();
  if (--walking == 0) DropEmptySlots();
}

void Scene::StepDelayedCalls() {
  ++walking;
  for (std::size_t i = 0, n = behaviours.size(); i < n; ++i)
    if (Behaviour* b = behaviours[i].get(); b && !b->destroyed) b->StepDelayedCalls();
  if (--walking == 0) DropEmptySlots();
}

bool Scene::RunsFrameHandlers() const {
  return std::any_of(behaviours.begin(), behaviours.end(), [](const auto& b) {
    return b && b->HasOwnFrameHandler() && b->IsActiveAndEnabled();
  });
}

std::optional<double> Scene::NextDue() const {
  std::optional<double> earliest;
  for (const auto& b : behaviours) {
    if (!b || b->destroyed) continue;
    if (auto due = b->NextDue(); due && (!earliest || *due < *earliest)) earliest = due;
  }
  return earliest;
}

// ---------------------------------------------------------------------------------------------
// Activation

void Scene::Shown(const Element& element) {
  ++walking;
  for (std::size_t i = 0, n = behaviours.size(); i < n; ++i) {
    Behaviour* b = behaviours[i].get();
    if (!b || !b->IsActiveAndEnabled() || !Within(b->Host(), element)) continue;
    try {
      b->OnActivate();
    } catch (const std::exception& e) {
      platform::LogError(b->ClassName() + ".OnActivate failed: " + e.what());
    }
  }
  if (--walking == 0) DropEmptySlots();
}

}  // namespace engine
