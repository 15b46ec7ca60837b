/*
 * Callers append to a queue under one mutex; a single thread swaps the whole queue out, commits it
 * with the mutex released, then locks again to settle the result. A busy batch goes back ahead of
 * newer values and is retried after growing waits, while a failed one is dropped and leaves a
 * report line. Reports gather under the same mutex until takeReports() hands them over. stop()
 * lets the thread drain the queue before joining it.
 */
#include "platform/store/save_writer.h"

#include <algorithm>
#include <chrono>

namespace wick {

using Ms = std::chrono::milliseconds;

// thread_ is declared last, so the mutex, queue and flags exist before run() can touch them.
SaveWriter::SaveWriter(Commit commit, std::string where)
    : commit_(std::move(commit)), where_(std::move(where)), thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
  stop();
}

void SaveWriter::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::keepNewest(std::vector<Item>& items, Item item) {
  std::erase_if(items, [&](const Item& i) { return i.key == item.key; });
  items.push_back(std::move(item));
}

void SaveWriter::enqueue(Item item) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    keepNewest(queue_, std::move(item));
  }
  wake_.notify_one();
}

bool SaveWriter::flush(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // Both tests are needed: during a commit the queue may be empty although its batch is not
  // settled yet.
  return idle_.wait_for(lock, Ms(timeoutMs), [this] { return queue_.empty() && !committing_; });
}

std::vector<std::string> SaveWriter::takeReports() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(reports_);
  return out;
}

size_t SaveWriter::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + inFlight_;
}

void SaveWriter::run() {
  using Clock = std::chrono::steady_clock;
  int retryMs = kFirstRetryMs;
  Clock::time_point giveUpAt{};
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping with nothing left
    std::vector<Item> batch;
    batch.swap(queue_);
    committing_ = true;
    inFlight_ = batch.size();
    lock.unlock();
    std::string why;
    const Result result = commit_(batch, why);
    lock.lock();
    committing_ = false;
    inFlight_ = 0;
    if (result == Result::Busy) {
      // Back in front of anything queued meanwhile; a newer value of a key wins.
      for (Item& item : queue_) keepNewest(batch, std::move(item));
      // With a=1, b=2 in the batch and a=3 queued meanwhile, the merge gives b=2, a=3.
      queue_.swap(batch);
      if (!busyReported_) {
        busyReported_ = true;
        reports_.push_back("save store: " + where_ + " is busy (another program holds it); " +
                           "progress is kept and saved as soon as it is free");
      }
      if (stop_) {
        // The deadline counts from the first busy result seen after stop(). Once it is set, the
        // wait below runs its full length again, so the last attempts stay spaced out.
        if (giveUpAt == Clock::time_point{}) giveUpAt = Clock::now() + Ms(kExitPatienceMs);
        if (Clock::now() >= giveUpAt) {
          reports_.push_back("save store: " + where_ + " stayed busy; " +
                             std::to_string(queue_.size()) + " values could not be saved");
          queue_.clear();
          idle_.notify_all();
          break;
        }
      }
      // Wait before the next attempt (a stop request only shortens the wait).
      wake_.wait_for(lock, Ms(retryMs),
                     [this, &giveUpAt] { return stop_ && giveUpAt == Clock::time_point{}; });
      // Successive waits are 20, 40, 80, 160, 320, then 500 ms.
      retryMs = std::min(retryMs * 2, kLongestRetryMs);
      continue;
    }
    retryMs = kFirstRetryMs;
    if (busyReported_ && result == Result::Saved) {
      busyReported_ = false;
      reports_.push_back("save store: " + where_ + " is free again; the kept progress is saved");
    }
    if (result == Result::Failed) reports_.push_back(why);
    if (queue_.empty()) idle_.notify_all();
  }
  committing_ = false;
  idle_.notify_all();
}

}  // namespace wick
