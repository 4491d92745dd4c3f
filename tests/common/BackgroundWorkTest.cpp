#include "common/BackgroundWork.h"

#include "tests/support/HeldWork.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using fakes::HeldWork;

class BackgroundWorkTest : public ::testing::Test {
protected:
    // A job that records that it ran on a thread other than this one, and
    // hands back a Finish that records `name` on the thread that runs it.
    BackgroundWork::Job Job(std::string name) {
        return [this, name]() -> BackgroundWork::Finish {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(name);
                ranElsewhere = ranElsewhere && std::this_thread::get_id() != owner;
            }
            return [this, name] {
                finished.push_back(name);
                finishedHere = finishedHere && std::this_thread::get_id() == owner;
            };
        };
    }
    std::vector<std::string> Ran() {
        std::lock_guard<std::mutex> lock(mutex);
        return ran;
    }

    const std::thread::id owner = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::string> ran;
    bool ranElsewhere = true;
    std::vector<std::string> finished;
    bool finishedHere = true;
    HeldWork held;
};

TEST_F(BackgroundWorkTest, RunsTheJobElsewhereAndItsFinishOnTheOwnersThread) {
    held.work.Submit(Job("one"));
    EXPECT_EQ(held.Finish(), 1);
    EXPECT_EQ(Ran(), std::vector<std::string>{"one"});
    EXPECT_EQ(finished, std::vector<std::string>{"one"});
    EXPECT_TRUE(ranElsewhere);
    EXPECT_TRUE(finishedHere);
}

TEST_F(BackgroundWorkTest, ANewerJobReplacesOneThatWaitsAndOutdatesOneThatRuns) {
    held.Hold();
    held.work.Submit(Job("first"));
    held.work.Submit(Job("second"));
    held.work.Submit(Job("third"));
    EXPECT_TRUE(Ran().empty()); // nothing starts while the worker is held
    held.Finish();
    EXPECT_EQ(Ran(), std::vector<std::string>{"third"});
    EXPECT_EQ(finished, std::vector<std::string>{"third"});

    // Done but not yet handed back when a newer one is asked for.
    held.work.Submit(Job("done early"));
    held.work.WaitUntilIdle();
    held.work.Submit(Job("newest"));
    held.Finish();
    EXPECT_EQ(finished, (std::vector<std::string>{"third", "newest"}));
}

TEST_F(BackgroundWorkTest, SupersedeDropsWhatTheJobsAskedForSoFar) {
    held.Hold();
    held.work.Submit(Job("waiting"));
    held.work.Supersede();
    held.Finish();
    EXPECT_TRUE(Ran().empty());

    held.work.Submit(Job("done"));
    held.work.WaitUntilIdle();
    held.work.Supersede();
    held.Finish();
    EXPECT_EQ(Ran(), std::vector<std::string>{"done"});
    EXPECT_TRUE(finished.empty());
}

} // namespace
} // namespace velmora
