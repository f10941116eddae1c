// A few long-lived threads that run queued jobs in order of submission. The texture table hands
// its image work to one during the scene's set-up: starting a thread per image costs far more
// than the image under Wine, where every new thread is announced to each loaded library.
//
// The pool finishes every queued job before its destructor returns.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace skv {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `job`; its result (or exception) arrives through the future.
  template <class Job>
  auto Submit(Job job) -> std::future<decltype(job())> {
    auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
    auto result = task->get_future();
    Push([task] { (*task)(); });
    return result;
  }

  std::size_t ThreadCount() const { return threads_.size(); }

 private:
  void Push(std::function<void()> job);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace skv
