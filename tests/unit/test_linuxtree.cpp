// The Linux tree source over this machine's own processes: what a process
// that ends after it was listed answers, and how zombies are placed.  The
// processes are children of the test, ended by their IDs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kel/schedrecords.h"
#include "linuxtree.h"
#include "nodetable.h"

namespace {

using kelplat::Key;
using kelplat::KeyView;
using kelplat::LinuxTree;

// A child that waits until it is killed; its ID, or -1.
pid_t StartSleeper() {
   pid_t pid = fork();
   if (pid == 0) {
      for (;;) pause();
   }
   return pid;
}

void EndChild(pid_t pid) {
   kill(pid, SIGKILL);
   waitpid(pid, nullptr, 0);
}

bool Listed(LinuxTree &tree, std::string_view level, int64_t id, std::vector<KeyView> keys = {}) {
   std::vector<Key> out;
   if (tree.List(level, keys, &out) != KEL_STATUS_OK) return false;
   return std::any_of(out.begin(), out.end(), [&](const Key &k) { return k.value == uint64_t(id); });
}

KEL_Node NodeOf(std::string_view path) {
   for (const kelplat::NodeInfo &n : kelplat::Nodes())
      if (n.path == path) return n.number;
   return 0;
}

// Whether a summary line ends with text (other processes of the machine
// may end meanwhile too, so the count is not checked).
bool HasLine(const std::vector<std::string> &lines, std::string_view text) {
   return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.ends_with(text); });
}

TEST(LinuxTree, AProcessThatEndsAfterItWasListedAnswersNoCartelAndNotFound) {
   pid_t child = StartSleeper();
   ASSERT_GT(child, 0);
   LinuxTree tree;
   bool listed = Listed(tree, "userworld/cartel/#", child) && Listed(tree, "world/#", child);
   EndChild(child);
   ASSERT_TRUE(listed);
   const KeyView key{KEL_PARAM_INT, uint64_t(child), {}};
   std::string record;
   std::vector<Key> out;
   EXPECT_EQ(tree.Read(NodeOf("userworld/cartel/#/cmdline"), {&key, 1}, &record), KEL_STATUS_NO_CARTEL);
   EXPECT_EQ(tree.List("userworld/cartel/#/fd/fds/#", {&key, 1}, &out), KEL_STATUS_NO_CARTEL);
   EXPECT_EQ(tree.List("userworld/cartel/#/mem/mmaps/#", {&key, 1}, &out), KEL_STATUS_NO_CARTEL);
   EXPECT_EQ(tree.Read(NodeOf("world/#/name"), {&key, 1}, &record), KEL_STATUS_NOT_FOUND);
   EXPECT_EQ(tree.Read(NodeOf("world/#/info"), {&key, 1}, &record), KEL_STATUS_NOT_FOUND);
   EXPECT_EQ(tree.Read(NodeOf("sched/Vcpus/#/stats/affinity"), {&key, 1}, &record), KEL_STATUS_NOT_FOUND);
   EXPECT_TRUE(tree.TakeEnded());
   EXPECT_FALSE(tree.TakeEnded());
   std::vector<std::string> skipped = tree.Skipped();
   EXPECT_TRUE(HasLine(skipped, " x processes ended during the capture"));
   for (const std::string &line : skipped) EXPECT_EQ(line.find("permission denied"), std::string::npos) << line;
}

TEST(LinuxTree, WhatAReadGaveIsKeptForTheRun) {
   pid_t child = StartSleeper();
   ASSERT_GT(child, 0);
   LinuxTree tree;
   const KeyView key{KEL_PARAM_INT, uint64_t(child), {}};
   std::string before, after;
   bool listed = Listed(tree, "world/#", child);
   KEL_Status first = tree.Read(NodeOf("world/#/name"), {&key, 1}, &before);
   EndChild(child);
   ASSERT_TRUE(listed);
   ASSERT_EQ(first, KEL_STATUS_OK);
   // The task's stat file was read for its name: its state and times come
   // from that read, not from a process that no longer exists.
   EXPECT_EQ(tree.Read(NodeOf("sched/Vcpus/#/stats/summaryStats"), {&key, 1}, &after), KEL_STATUS_OK);
   EXPECT_EQ(tree.Read(NodeOf("world/#/name"), {&key, 1}, &after), KEL_STATUS_OK);
   EXPECT_EQ(after, before);
   EXPECT_FALSE(tree.TakeEnded());
}

TEST(LinuxTree, AZombieIsOnlyItsParentsZombieChild) {
   pid_t zombie = fork();
   if (zombie == 0) _exit(0);
   ASSERT_GT(zombie, 0);
   // Wait until it has exited, without reaping it.
   siginfo_t info{};
   ASSERT_EQ(waitid(P_PID, id_t(zombie), &info, WEXITED | WNOWAIT), 0);
   LinuxTree tree;
   const KeyView self{KEL_PARAM_INT, uint64_t(getpid()), {}};
   const KeyView keys[2] = {self, {KEL_PARAM_INT, uint64_t(zombie), {}}};
   std::string record;
   bool world = Listed(tree, "world/#", zombie), cartel = Listed(tree, "userworld/cartel/#", zombie);
   bool child = Listed(tree, "userworld/cartel/#/child/#", zombie, {self});
   KEL_Status read = tree.Read(NodeOf("userworld/cartel/#/child/#"), keys, &record);
   waitpid(zombie, nullptr, 0);
   EXPECT_FALSE(world);
   EXPECT_FALSE(cartel);
   EXPECT_TRUE(child);
   ASSERT_EQ(read, KEL_STATUS_OK);
   ASSERT_GE(record.size(), cartelchild::kState + 1);
   EXPECT_EQ(uint8_t(record[cartelchild::kState]), cartelchild::kZombie);
}

}  // namespace
