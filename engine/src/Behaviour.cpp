// Behaviours: wiring errors, named operations, sequences and delayed calls.
#include "engine/Behaviour.h"

#include <algorithm>
#include <exception>

#include "FieldEntry.h"
#include "Timing.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "platform/Log.h"

namespace engine {

// Throws on every path, so nothing after a call to it runs. The "(host)" field gets no list of
// tried ids; for the others the list shows the class-qualified and the bare form of the same field
// text.
void Wiring::Fail(std::string_view what, std::string_view name, std::optional<std::size_t> index) const {
  std::string field = FieldEntry(name, index);
  std::string message = std::string(className) + ": " + std::string(what) + " field " + field;
  if (name != "(host)")
    message += " (ids tried: the layout's refs, " + std::string(className) + "." + field + ", " + field + ")";
  throw WiringError(message);
}

// Null when no entry has the name; the first entry wins if two share it. The result points into
// entries, so it must not outlive them.
const std::function<void()>* Operations::Find(std::string_view name) const {
  for (const auto& entry : entries)
    if (entry.name == name) return &entry.operation;
  return nullptr;
}

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

Scene& Behaviour::OwnerScene() const { return *scene; }

App& Behaviour::GetApp() const { return App::Current(); }

bool Behaviour::IsActiveAndEnabled() const { return !destroyed && host && host->IsVisible(); }

void Behaviour::StartSequence(Task task) {
  if (destroyed) return;
  sequences.Start(std::move(task), App::Current().Time());
}

// The operations table is built on the first call and then kept. An unknown name is logged and
// dropped here, which is why StepDelayedCalls can use what Find returns without a null check.
void Behaviour::Invoke(std::string_view operation, double delaySeconds) {
  if (destroyed) return;
  if (!operations) {
    operations.emplace();
    DescribeOperations(*operations);
  }
  if (!operations->Find(operation)) {
    platform::LogError(className + ": no operation " + std::string(operation) + " to call later");
    return;
  }
  delayedCalls.push_back({std::string(operation), App::Current().Time() + delaySeconds});
}

void Behaviour::StepDelayedCalls() {
  if (delayedCalls.empty()) return;
  double now = App::Current().Time();
  // Calls made by the ones that run now wait for a later frame.
  std::vector<DelayedCall> due;
  // Due calls leave the list before any of them runs, so an operation may call Invoke and grow
  // delayedCalls without upsetting a loop over it. A call due within timeTolerance after now
  // already counts as due.
  std::erase_if(delayedCalls, [&](const DelayedCall& call) {
    if (now + timeTolerance < call.dueAt) return false;
    due.push_back(call);
    return true;
  });
  // Stable, so calls due at the same time run in the order they were invoked.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.dueAt < b.dueAt; });
  for (const auto& call : due) {
    // Checked before each call, because an earlier one may have ended this behaviour; the
    // remaining due calls are then dropped.
    if (destroyed) return;
    try {
      (*operations->Find(call.operation))();
    } catch (const std::exception& e) {
      platform::LogError(className + "." + call.operation + " failed: " + e.what());
    }
  }
}

// Empty when neither a sequence nor a delayed call is waiting.
std::optional<double> Behaviour::NextDue() const {
  std::optional<double> earliest = sequences.NextDue();
  for (const auto& call : delayedCalls)
    if (!earliest || call.dueAt < *earliest) earliest = call.dueAt;
  return earliest;
}

void Behaviour::StepSequences() {
  if (sequences.Count() > 0) sequences.Step(App::Current().Time());
}

}  // namespace engine
