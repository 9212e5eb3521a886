#pragma once
// Sequences: C++20 coroutines owned by a behaviour. A sequence runs at once up to its first
// wait, then is resumed by its runner once per frame when the wait is over:
//
//   engine::Task GameManager::ShowAnswerCorrect(engine::Image* seleted) {
//     co_await engine::Wait(1.0);                  // measured from this step
//     ...
//     auto reply = co_await web.Get(url);          // a web transfer
//   }
//
// Destroying the runner (its behaviour, with its scene) destroys every coroutine frame; a reply
// that arrives later finds nobody waiting.
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Http.h"

namespace engine {

class TaskRunner;

class Task {
 public:
  struct promise_type {
    // What the sequence waits for: a moment of the clock, or a web transfer.
    double resumeAt = 0;
    std::shared_ptr<platform::HttpTransfer> transfer;
    TaskRunner* runner = nullptr;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle(h) {}
  Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Task& operator=(Task&& other) noexcept;
  ~Task();

  bool Done() const { return !handle || handle.done(); }
  // Whether its wait is over at the given moment.
  bool Ready(double now) const;
  void Resume();
  promise_type& Promise() const { return handle.promise(); }

 private:
  Handle handle;
};

// Waits the given seconds of the clock, from the moment it is awaited.
struct Wait {
  explicit Wait(double seconds) : seconds(seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until a web transfer is done and yields its result.
struct TransferAwaiter {
  std::shared_ptr<platform::HttpTransfer> transfer;
  bool await_ready() const noexcept { return transfer->Done(); }
  void await_suspend(Task::Handle h) const { h.promise().transfer = transfer; }
  const platform::HttpResult& await_resume() const noexcept { return transfer->Result(); }
};
inline TransferAwaiter operator co_await(std::shared_ptr<platform::HttpTransfer> transfer) {
  return TransferAwaiter{std::move(transfer)};
}

// Runs a behaviour's sequences: Start() runs a task up to its first wait; Step() resumes the
// tasks whose wait is over, once per frame, and drops finished ones in the same pass.
class TaskRunner {
 public:
  void Start(Task task, double now);
  void Step(double now);
  // The clock as last given; a wait that starts now ends at Now() + seconds.
  double Now() const { return now; }
  std::size_t Count() const { return tasks.size(); }
  // The earliest end of a wait of the clock; a finished transfer is due at once (Now()).
  // Transfers still in flight are not counted: the web client's activity keeps frames coming.
  std::optional<double> NextDue() const;
  // Ends every task; asked from inside a running task, they end once it has suspended.
  void Clear();

 private:
  double now = 0;
  std::vector<Task> tasks;
  int running = 0;  // depth of resumes in progress
  bool clearAsked = false;
};

}  // namespace engine
