#pragma once
// Behaviours: the controllers and the small button/toggle classes that sit on elements.
//
//   Wire()              binds element fields by id when the scene is made
//   DescribeFields()    names the data fields (the console's state and set commands)
//   DescribeOperations() names operations for delayed calls ("ShowFinal" after 1.5 s)
//   OnCreate()          the creation handler, once every behaviour of the scene is wired
//   OnFrame()           the every-frame handler
//   OnActivate()        each time an activation shows its element after the scene is made
//                       (a panel opened)
//
// Everything a behaviour starts (sequences, delayed calls) ends with it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Element.h"
#include "engine/Task.h"
#include "engine/WeakRef.h"  // behaviours' static Instance() caches hold one
#include "platform/JsonFwd.h"

namespace engine {

class App;
class Behaviour;

// A missing or mistyped id when a scene is made.
class WiringError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves a behaviour's element fields. The id of field f of class C is, in order: the
// layout's explicit reference for f, then "C.f", then "f"; array entry i is "f[i]".
class Wiring {
 public:
  using Resolver = std::function<Element*(std::string_view field, std::optional<std::size_t> index)>;
  Wiring(std::string_view className, Element& host, Resolver resolver)
      : className(className), host(host), resolver(std::move(resolver)) {}

  template <class T>
  void Field(std::string_view name, T*& field) {
    field = Cast<T>(resolver(name, std::nullopt), name, std::nullopt);
  }
  template <class T, std::size_t N>
  void Field(std::string_view name, std::array<T*, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) fields[i] = Cast<T>(resolver(name, i), name, i);
  }
  // The element the behaviour sits on.
  template <class T>
  void Host(T*& field) {
    field = Cast<T>(&host, "(host)", std::nullopt);
  }

 private:
  template <class T>
  T* Cast(Element* element, std::string_view name, std::optional<std::size_t> index) const {
    if (!element) Fail("no element for", name, index);
    T* typed = dynamic_cast<T*>(element);
    if (!typed) Fail("wrong kind of element for", name, index);
    return typed;
  }
  [[noreturn]] void Fail(std::string_view what, std::string_view name, std::optional<std::size_t> index) const;

  std::string_view className;
  Element& host;
  Resolver resolver;
};

// Data fields by name, read and written as JSON (the console's state and set).
class Fields {
 public:
  using Getter = std::function<platform::Json()>;
  using Setter = std::function<void(const platform::Json&)>;

  template <class T>
  void Add(std::string_view name, T& field) {
    // Generic lambdas: the tree is only named here, and used where a field is added.
    entries.push_back({std::string(name), [&field] { return platform::Json(field); },
                       [&field](const auto& v) { field = v.template get<T>(); }});
  }
  // A value that is shown but not written (derived state).
  void Computed(std::string_view name, Getter getter) {
    entries.push_back({std::string(name), std::move(getter), nullptr});
  }

  struct Entry {
    std::string name;
    Getter get;
    Setter set;  // null: read-only
  };
  const std::vector<Entry>& Entries() const { return entries; }

 private:
  std::vector<Entry> entries;
};

// Named operations for delayed calls.
class Operations {
 public:
  void Add(std::string_view name, std::function<void()> operation) {
    entries.push_back({std::string(name), std::move(operation)});
  }
  const std::function<void()>* Find(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    std::function<void()> operation;
  };
  std::vector<Entry> entries;
};

class Behaviour {
 public:
  Behaviour();
  virtual ~Behaviour();
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void Wire(Wiring&) {}
  virtual void DescribeFields(Fields&) {}
  virtual void DescribeOperations(Operations&) {}
  virtual void OnCreate() {}
  // The base handler does nothing and notes so: a behaviour without a handler of its own does
  // not keep the window's frames coming.
  virtual void OnFrame() { ownFrameHandler = false; }
  bool HasOwnFrameHandler() const { return ownFrameHandler; }
  virtual void OnActivate() {}

  const std::string& ClassName() const { return className; }
  Element& Host() const { return *host; }
  Scene& OwnerScene() const;
  App& GetApp() const;
  // Active when its element is visible (and it has not been destroyed).
  bool IsActiveAndEnabled() const;

  // Runs a sequence at once up to its first wait; it lives as long as this behaviour.
  void StartSequence(Task task);
  // Schedules the named operation once after delay seconds.
  void Invoke(std::string_view operation, double delaySeconds);
  // Runs due delayed calls and resumes due sequences (the frame loop calls these).
  void StepDelayedCalls();
  void StepSequences();
  std::size_t PendingSequences() const { return sequences.Count(); }
  // The earliest moment at which a delayed call or a sequence's wait of the clock is due.
  std::optional<double> NextDue() const;

  // A token that outlives the behaviour and tells whether it still exists.
  std::weak_ptr<const bool> AliveToken() const { return alive; }

 private:
  friend class Scene;
  friend class SceneLoader;
  std::string className;
  Element* host = nullptr;
  Scene* scene = nullptr;
  TaskRunner sequences;
  struct DelayedCall {
    std::string operation;
    double dueAt;
  };
  std::vector<DelayedCall> delayedCalls;
  std::optional<Operations> operations;  // described on first use
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
  bool destroyed = false;  // taken out of its scene, freed at the next frame
  bool ownFrameHandler = true;  // until the base handler runs
};

}  // namespace engine
