/*
 * Looks up the active scene's pending ranking count for AwaitReplies to poll.
 */
#include "SideScreenTesting.h"

#include "engine/App.h"
#include "engine/Scene.h"

namespace side_screens {

std::size_t SideScreenTest::Pending() const {
  const Rank* rank = app->ActiveScene().FindBehaviour<Rank>();
  // Without a Rank, zero ends that loop at once.
  return rank ? rank->PendingSequences() : 0;
}

}  // namespace side_screens
