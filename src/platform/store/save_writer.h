#pragma once
// The save store's writer thread: values handed over by the game are committed there,
// in the order they were given, so that no save costs the frame thread a write, a disk
// flush or a wait on a lock. A store held busy by another program is retried later; the
// values wait meanwhile (the newest of each key, in order) and the game hears of it once.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wick {

class SaveWriter {
 public:
  // One encoded value of one key.
  struct Item {
    std::string key;
    int code = 0;
    std::string bytes;
  };
  // What a commit of a batch came to.
  enum class Result { Saved, Busy, Failed };
  // Commits a whole batch in one transaction (on the writer thread); on failure `why` is the
  // line to report.
  using Commit = std::function<Result(const std::vector<Item>& batch, std::string& why)>;

  // `where` names the file in reports.
  SaveWriter(Commit commit, std::string where);
  // Commits what is still queued; a busy store is retried for up to kExitPatienceMs.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues a value; a value of the same key still waiting is replaced and the new one
  // goes to the end. Never waits for the disk.
  void enqueue(Item item);
  // Waits until the queue is empty (true) or `timeoutMs` passed (false).
  bool flush(int timeoutMs);
  // Lines to log, collected on the writer thread; the caller logs them on its own thread.
  std::vector<std::string> takeReports();
  // Commits what is still queued (a busy store is retried for up to kExitPatienceMs), then
  // ends the thread; later values are refused. Called by the destructor too.
  void stop();
  // Values waiting to be committed, those of a commit under way included.
  size_t pending() const;

  // How long the last attempts may take when the game ends and the store stays busy.
  static constexpr int kExitPatienceMs = 2000;
  // Waits between attempts on a busy store.
  static constexpr int kFirstRetryMs = 20;
  static constexpr int kLongestRetryMs = 500;

 private:
  void run();
  static void keepNewest(std::vector<Item>& items, Item item);

  Commit commit_;
  std::string where_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Item> queue_;
  std::vector<std::string> reports_;
  bool busyReported_ = false;
  bool committing_ = false;
  size_t inFlight_ = 0;  // values of the batch being committed
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace wick
