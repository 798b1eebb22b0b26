// The storage swapped in as the editor opens: what each step of the editor's opening and
// closing leaves live and what it frees, and that a step with nothing to do changes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/handover/FeedStorage.h"

namespace
{

// Storage that counts how many of its kind are alive.
struct Counted
{
  explicit Counted(int id_) : id(id_) { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  static inline int alive = 0;
  int id;
};

class FeedStorageTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    storage.reset();
    EXPECT_EQ(Counted::alive, 0) << "storage outlived its owner";
  }
  int LiveId() const { return storage->Live() ? storage->Live()->id : 0; }

  std::unique_ptr<FeedStorage<Counted>> storage = std::make_unique<FeedStorage<Counted>>();
};

// Made, live, withdrawn, freed: only Install and Withdraw change what the audio side reaches,
// and only Release frees.
TEST_F(FeedStorageTest, AnOpeningAndAClosing)
{
  EXPECT_TRUE(storage->NeedsStorage());
  storage->Prepare(std::make_unique<Counted>(1));
  EXPECT_FALSE(storage->NeedsStorage());
  EXPECT_EQ(storage->Live(), nullptr) << "prepared is not yet live";

  EXPECT_TRUE(storage->Install());
  EXPECT_EQ(LiveId(), 1);

  storage->Withdraw();
  EXPECT_EQ(storage->Live(), nullptr);
  EXPECT_EQ(Counted::alive, 1) << "withdrawn, not yet freed";
  EXPECT_FALSE(storage->NeedsStorage());

  storage->Release();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_TRUE(storage->NeedsStorage());
}

// Each step with nothing to do leaves everything as it was: no storage is made twice or lost
// while live, and what was withdrawn but not yet freed goes live again as it is.
TEST_F(FeedStorageTest, AStepWithNothingToDoChangesNothing)
{
  EXPECT_FALSE(storage->Install()) << "nothing prepared";
  storage->Withdraw();
  storage->Release();
  EXPECT_EQ(storage->Live(), nullptr);

  storage->Prepare(std::make_unique<Counted>(1));
  storage->Prepare(std::make_unique<Counted>(2));  // one is waiting: the second is dropped
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_TRUE(storage->Install());
  EXPECT_EQ(LiveId(), 1);

  storage->Prepare(std::make_unique<Counted>(3));  // live: dropped
  EXPECT_FALSE(storage->Install());
  storage->Release();  // nothing withdrawn: the live storage stays
  EXPECT_EQ(LiveId(), 1);
  EXPECT_EQ(Counted::alive, 1);

  storage->Withdraw();
  storage->Withdraw();
  EXPECT_TRUE(storage->Install()) << "the withdrawn storage goes live again";
  EXPECT_EQ(LiveId(), 1);
  EXPECT_EQ(Counted::alive, 1);
}

}  // namespace
