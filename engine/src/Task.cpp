// Sequences: the coroutine handle, its waits, and the runner that resumes them once per frame.
#include "engine/Task.h"

#include <exception>
#include <string>

#include "Timing.h"
#include "platform/Log.h"

namespace engine {

// A failing sequence ends and is logged; the frame loop goes on.
void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    platform::LogError(std::string("a sequence failed: ") + e.what());
  } catch (...) {
    platform::LogError("a sequence failed");
  }
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, {});
  }
  return *this;
}

Task::~Task() {
  if (handle) handle.destroy();
}

bool Task::Ready(double now) const {
  if (Done()) return false;
  const promise_type& p = handle.promise();
  if (p.transfer) return p.transfer->Done();
  return now + timeTolerance >= p.resumeAt;
}

void Task::Resume() {
  // The task may be moved while it runs (the runner's list grows), so resume a copy.
  Handle h = handle;
  h.resume();
}

void Wait::await_suspend(Task::Handle h) const {
  Task::promise_type& p = h.promise();
  p.transfer.reset();
  p.resumeAt = (p.runner ? p.runner->Now() : 0) + seconds;
}

void TaskRunner::Start(Task task, double moment) {
  if (task.Done()) return;
  now = moment;
  task.Promise().runner = this;
  ++running;
  task.Resume();
  --running;
  if (!task.Done()) tasks.push_back(std::move(task));
  if (running == 0 && clearAsked) Clear();
}

void TaskRunner::Step(double moment) {
  now = moment;
  ++running;
  // Tasks started during this pass have just run; they are resumed from the next one.
  std::size_t count = tasks.size();
  for (std::size_t i = 0; i < count && !clearAsked; ++i)
    if (tasks[i].Ready(now)) tasks[i].Resume();
  --running;
  if (running == 0 && clearAsked) {
    Clear();
    return;
  }
  if (running == 0) std::erase_if(tasks, [](const Task& t) { return t.Done(); });
}

std::optional<double> TaskRunner::NextDue() const {
  std::optional<double> earliest;
  for (const Task& task : tasks) {
    if (task.Done()) continue;
    const Task::promise_type& p = task.Promise();
    if (p.transfer && !p.transfer->Done()) continue;
    const double due = p.transfer ? now : p.resumeAt;
    if (!earliest || due < *earliest) earliest = due;
  }
  return earliest;
}

void TaskRunner::Clear() {
  if (running > 0) {
    clearAsked = true;
    return;
  }
  clearAsked = false;
  tasks.clear();
}

}  // namespace engine
