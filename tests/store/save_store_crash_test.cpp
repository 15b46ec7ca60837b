// A writer killed with SIGKILL in the middle of its saves loses no committed save.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "store_test_support.h"

namespace wick {
namespace {

constexpr size_t kRowLength = 61;

// Saves counter = i, then row = 61 copies of i, then reports i on `fd`; forever. With the
// writer thread, i is reported once the writer has committed it.
[[noreturn]] void writerLoop(const std::filesystem::path& dir, int fd, bool writerThread) {
  SaveStore store = SaveStore::open(dir, [](const std::string&) {});
  if (writerThread) store.startWriter();
  for (int32_t i = 1;; ++i) {
    if (!store.saveInt("counter", i)) _exit(3);
    if (!store.saveIntArray("row", std::vector<int32_t>(kRowLength, i))) _exit(4);
    if (writerThread && !store.flush(5000)) _exit(6);
    if (write(fd, &i, sizeof i) != sizeof i) _exit(5);
  }
}

TEST(SaveStoreCrash, KilledWriterKeepsEveryCommittedSave) {
  struct Round {
    int32_t killAfter;  // reported commits to wait for
    int pauseUs;        // then let the writer run a little, to land somewhere inside a save
  };
  for (const bool writerThread : {false, true})
    for (const Round round : {Round{1, 0}, Round{20, 150}, Round{60, 900}, Round{120, 2500}}) {
      SCOPED_TRACE("kill after " + std::to_string(round.killAfter) +
                   (writerThread ? ", saving through the writer thread" : ""));
      test::TempDir dir;
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      std::fflush(stdout);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(fds[0]);
        writerLoop(dir.path(), fds[1], writerThread);
      }
      close(fds[1]);

      int32_t lastReported = 0;
      int32_t value = 0;
      while (lastReported < round.killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
        lastReported = value;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(round.pauseUs));
      ASSERT_EQ(kill(pid, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Whatever the writer reported before dying counts as committed too.
      while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
      close(fds[0]);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "writer stopped by itself, status " << status;
      ASSERT_GE(lastReported, round.killAfter);

      test::LogLines log;
      SaveStore store = SaveStore::open(dir.path(), log.sink());
      EXPECT_TRUE(log.lines.empty()) << log.joined();
      const std::optional<int32_t> counter = store.loadInt("counter");
      const std::optional<std::vector<int32_t>> row = store.loadIntArray("row");
      ASSERT_TRUE(counter && row);
      // The writer may have committed one more counter, or one more pair, than it reported.
      EXPECT_GE(*counter, lastReported);
      EXPECT_LE(*counter, lastReported + 1);
      ASSERT_EQ(row->size(), kRowLength);
      EXPECT_TRUE(std::all_of(row->begin(), row->end(), [&](int32_t v) {
        return v == row->front();
      })) << "a row mixes two saves";
      EXPECT_GE(row->front(), lastReported);
      EXPECT_TRUE(row->front() == *counter || row->front() == *counter - 1)
          << "row " << row->front() << " with counter " << *counter;
    }
}

}  // namespace
}  // namespace wick
