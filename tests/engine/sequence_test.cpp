// Sequences and delayed calls: when they run, what they are measured from, the order of a
// frame's steps, and how they end with their behaviour.
#include <gtest/gtest.h>

#include "EngineTesting.h"
#include "engine/Tween.h"

namespace {

using namespace engine;
using engine_testing::At;
using engine_testing::Journal;
using Words = std::vector<std::string>;

// The parameters are taken by value, so the coroutine keeps its own copies; a reference could
// dangle once the caller's full expression has ended and the sequence is still waiting.
Task WaitThenNote(double seconds, std::string word) {
  co_await Wait(seconds);
  Journal().push_back(At(word));
}

// Notes once before the first wait and once after each, so n waits give n + 1 entries. The loop
// holds its place in the copied vector across every suspension.
Task NoteAfterEachWait(std::vector<double> waits, std::string word) {
  Journal().push_back(At(word));
  for (double seconds : waits) {
    co_await Wait(seconds);
    Journal().push_back(At(word));
  }
}

// The throw comes after a suspension, so it surfaces while a frame resumes the sequence and not
// inside StartSequence.
Task FailAfter(double seconds) {
  co_await Wait(seconds);
  throw std::runtime_error("broken on purpose");
}

// Destroy does not cut short the step that calls it: the code runs on to the next co_await, where
// it suspends and is never resumed. The first note is therefore expected and the second must never
// appear.
Task DestroyOwnBehaviour(Behaviour* self) {
  co_await Wait(0.1);
  self->OwnerScene().Destroy(*self);
  Journal().push_back("still running");
  co_await Wait(0.1);
  Journal().push_back("after its end");
}

// Holding the shared pointer by value keeps the transfer alive for as long as the coroutine is
// suspended on it.
Task AwaitTransfer(std::shared_ptr<platform::HttpTransfer> transfer) {
  const platform::HttpResult& result = co_await transfer;
  Journal().push_back(At("reply " + result.body));
}

// A behaviour whose every-frame handler and operations the test chooses.
class Scripted : public Behaviour {
 public:
  std::function<void()> onFrame;
  void OnFrame() override {
    // Calling an empty std::function throws, and most tests set no handler.
    if (onFrame) onFrame();
  }
  void DescribeOperations(Operations& operations) override {
    operations.Add("Note", [] { Journal().push_back(At("note")); });
    operations.Add("Later", [] { Journal().push_back(At("later")); });
    // Schedules another call from inside a delayed call, with no delay, to show whether it can
    // still run in the same frame.
    operations.Add("Again", [this] {
      Journal().push_back(At("again"));
      Invoke("Note", 0);
    });
  }
};

class SequenceTest : public engine_testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    MakeApp({});
  }
  // The scene takes ownership of the element and the behaviour, so the returned reference is good
  // only until the behaviour is destroyed. The id lets a test look the element up again with Find.
  Scripted& Add(const std::string& id) {
    Element& host = app->ActiveScene().Root().AddChild(std::make_unique<Group>());
    host.SetId(id);
    return static_cast<Scripted&>(app->ActiveScene().AddBehaviour(std::make_unique<Scripted>(), host, "Scripted"));
  }
};

TEST_F(SequenceTest, TheFirstStepRunsAtOnce) {
  // No frame is run here, so the entry at 0 can only come from StartSequence itself, which runs
  // the coroutine up to its first wait.
  Add("a").StartSequence(NoteAfterEachWait({1.0}, "step"));
  EXPECT_EQ(Journal(), (Words{"step@0"}));
}

TEST_F(SequenceTest, AWaitEndsAtTheFirstFrameThatReachesIt) {
  Add("a").StartSequence(WaitThenNote(1.0, "done"));
  // 59 frames reach about 0.983 s, just short of the wait; the sixtieth brings the clock to 1 s.
  Frames(59, 1.0 / 60);
  EXPECT_TRUE(Journal().empty());
  Frames(1, 1.0 / 60);
  EXPECT_EQ(Journal(), (Words{"done@1000"}));
}

TEST_F(SequenceTest, EachWaitIsMeasuredFromTheStepThatAwaitsIt) {
  Add("a").StartSequence(NoteAfterEachWait({1.0, 0.5}, "step"));
  // The frames fall at 0.3, 0.6, 0.9, 1.2, 1.5 and 1.8 s. Were the second wait measured from the
  // ideal 1.0 s, it would end at 1.5 s and the last entry would be step@1500.
  Frames(6, 0.3);
  // Resumed at 1.2 s, the half-second wait ends at 1.7 s: the frame at 1.8 s.
  EXPECT_EQ(Journal(), (Words{"step@0", "step@1200", "step@1800"}));
}

TEST_F(SequenceTest, AZeroWaitResumesAtTheNextFrame) {
  // Two zero waits in a row take two frames: a resumed sequence that waits again is not resumed
  // twice in one frame.
  Add("a").StartSequence(NoteAfterEachWait({0, 0}, "step"));
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"step@0", "step@100"}));
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"step@0", "step@100", "step@200"}));
}

TEST_F(SequenceTest, ASequenceStartedByAnotherRunsItsFirstStepAtOnce) {
  Scripted& b = Add("a");
  b.onFrame = [&b] {
    // The check keeps one sequence at a time. At 0.3 s the handler still sees the old one pending,
    // because handlers run before sequences, so the restart falls at 0.4 s.
    if (b.PendingSequences() == 0) b.StartSequence(NoteAfterEachWait({0.2}, "inner"));
  };
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"inner@100"}));
  Frames(3, 0.1);
  // Ended in the frame at 0.3 s after its handler ran, it is started again in the next.
  EXPECT_EQ(Journal(), (Words{"inner@100", "inner@300", "inner@400"}));
}

TEST_F(SequenceTest, AFailingSequenceIsLoggedAndTheOthersGoOn) {
  LogCapture log;
  Scripted& b = Add("a");
  // The failing sequence is started first and throws a frame before the other is due, so the
  // other's note shows that the exception neither left the frame nor stopped the rest.
  b.StartSequence(FailAfter(0.1));
  b.StartSequence(WaitThenNote(0.2, "other"));
  Frames(2, 0.1);
  EXPECT_TRUE(log.HasError("broken on purpose"));
  EXPECT_EQ(Journal(), (Words{"other@200"}));
  // The failed sequence must be dropped as well as the finished one, or it would be counted as
  // pending for good.
  EXPECT_EQ(b.PendingSequences(), 0u);
}

TEST_F(SequenceTest, SequencesRunWhileTheirElementIsHiddenButFrameHandlersDoNot) {
  Scripted& b = Add("a");
  int frames = 0;
  b.onFrame = [&] { ++frames; };
  b.StartSequence(WaitThenNote(0.2, "hidden"));
  b.Host().SetActive(false);
  Frames(2, 0.1);
  EXPECT_EQ(frames, 0);
  EXPECT_FALSE(b.IsActiveAndEnabled());
  EXPECT_EQ(Journal(), (Words{"hidden@200"}));
}

TEST_F(SequenceTest, DestroyingABehaviourEndsItsSequencesEvenFromInsideOne) {
  Scripted& b = Add("a");
  b.StartSequence(DestroyOwnBehaviour(&b));
  // Due at 0.15 s, it would resume in the frame at 0.2 s, but its behaviour is destroyed in the
  // frame at 0.1 s.
  b.StartSequence(WaitThenNote(0.15, "sibling"));
  // Taken before the frames run, since b dangles afterwards and only the token can tell that the
  // behaviour is gone.
  auto alive = b.AliveToken();
  Frames(4, 0.1);
  EXPECT_EQ(Journal(), (Words{"still running"}));
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(app->ActiveScene().Find("a"), nullptr);
}

// A transfer that fails at its first step: no network is touched.
std::shared_ptr<platform::HttpTransfer> FinishedTransfer(platform::HttpClient& client) {
  auto transfer = client.Get("unsupported-scheme://nowhere/");
  // The bound keeps a transfer that never finishes from hanging the test, so the result may be
  // unfinished and the caller has to check Done().
  for (int i = 0; i < 100 && !transfer->Done(); ++i) client.Step();
  return transfer;
}

// The app steps its web transfers in the frame, before the sequences.
TEST_F(SequenceTest, AWebTransferWaitEndsInTheFrameThatFinishesTheTransfer) {
  auto transfer = app->Web().Get("unsupported-scheme://nowhere/");
  Add("a").StartSequence(AwaitTransfer(transfer));
  for (int i = 0; i < 10 && Journal().empty(); ++i) {
    Frames(1, 0.1);
    // Compared after every frame, so both sides must turn true in the same one. With sequences
    // stepped before transfers, Done() would be true a frame ahead of the note.
    EXPECT_EQ(transfer->Done(), !Journal().empty());
  }
  ASSERT_EQ(Journal().size(), 1u);
  // A prefix test, because the number of frames the transfer takes, and so the time in the note,
  // is not fixed.
  EXPECT_EQ(Journal()[0].rfind("reply ", 0), 0u);
}

TEST_F(SequenceTest, AnAlreadyFinishedTransferDoesNotSuspend) {
  platform::HttpClient client;
  auto transfer = FinishedTransfer(client);
  ASSERT_TRUE(transfer->Done());
  Add("a").StartSequence(AwaitTransfer(transfer));
  EXPECT_EQ(Journal(), (Words{"reply @0"}));
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

TEST_F(SequenceTest, ADelayedCallRunsAtTheFirstFrameThatReachesItsTime) {
  Add("a").Invoke("Note", 0.5);
  // These frames end at 0.4 s; the next, at 0.6 s, is the first past 0.5 s, and the note carries
  // that frame's time and not the time asked for.
  Frames(2, 0.2);
  EXPECT_TRUE(Journal().empty());
  Frames(1, 0.2);
  EXPECT_EQ(Journal(), (Words{"note@600"}));
  // Further frames show that the call runs once and does not repeat.
  Frames(5, 0.2);
  EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(SequenceTest, DelayedCallsDueInOneFrameRunInTheOrderOfTheirTimes) {
  Scripted& b = Add("a");
  // Scheduled first but due last, so order of scheduling would give the opposite result. Both
  // notes carry the time of the single long frame.
  b.Invoke("Later", 0.4);
  b.Invoke("Note", 0.2);
  Frames(1, 1);
  EXPECT_EQ(Journal(), (Words{"note@1000", "later@1000"}));
}

TEST_F(SequenceTest, ACallMadeByADelayedCallWaitsForALaterFrame) {
  // The inner call has zero delay and is already due at 0.1 s, yet runs at 0.2 s. A call that
  // keeps scheduling itself this way therefore cannot trap a frame in an endless loop.
  Add("a").Invoke("Again", 0.1);
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"again@100"}));
  Frames(1, 0.1);
  EXPECT_EQ(Journal(), (Words{"again@100", "note@200"}));
}

TEST_F(SequenceTest, AnUnknownOperationIsLoggedAndNotScheduled) {
  LogCapture log;
  Add("a").Invoke("Missing", 0.1);
  Frames(2, 0.1);
  EXPECT_TRUE(log.HasError("Missing"));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(SequenceTest, DestroyingABehaviourCancelsItsDelayedCalls) {
  Scripted& b = Add("a");
  b.Invoke("Note", 0.1);
  // b must not be used after this line; the frames that follow go past the time the call was due.
  app->ActiveScene().Destroy(b);
  Frames(2, 0.1);
  EXPECT_TRUE(Journal().empty());
}

// ---------------------------------------------------------------------------------------------
// The order of a frame

TEST_F(SequenceTest, AFrameRunsInputHandlersSequencesDelayedCallsThenTweens) {
  Scripted& b = Add("a");
  auto& button = static_cast<Button&>(b.Host().AddChild(std::make_unique<Button>()));
  button.AddPressHandler([] { Journal().push_back("input"); });
  b.onFrame = [] { Journal().push_back("frame handler"); };
  b.StartSequence(WaitThenNote(0.5, "sequence"));
  b.Invoke("Note", 0.5);
  // Wait, delayed call and fade all last 0.5 s, so together with the click they fall due in the
  // one frame below and only the order of its steps decides the journal.
  Fade(button, 0, 0.5).OnComplete([] { Journal().push_back("tween"); });
  backend->next.clicks.push_back(button.WorldPosition());
  Frames(1, 0.5);
  EXPECT_EQ(Journal(), (Words{"input", "frame handler", "sequence@500", "note@500", "tween"}));
}

}  // namespace
