// The stand-in advertising, consent and analytics SDKs on an explicit clock.
//
//   scripts        a case is a list of commands ("step 0.5", "load", "show", ...) and the
//                  events that the handlers saw, each with the clock of the Step it ran in
//   advertising    the three modes, showing and closing, destroying, handlers that reload
//   consent        update, form load, showing and accepting, the store file across instances
//   desktop        nothing loads, consent not required, the analytics switch
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/AdsDesktop.h"
#include "platform/AdsSimulated.h"

using namespace platform::ads;

namespace {

using Events = std::vector<std::string>;

// %g drops trailing zeros, so 0.5 prints as "0.5" and 10 as "10", which is how the expected events
// below are written. It keeps six significant digits, enough for the times used here.
std::string Clock(double now) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", now);
  return text;
}

// Runs a script's commands against an SDK and records what the SDK tells it, each event at its
// time; "step T" moves the clock and steps the SDK, every other command is the player's.
class ScriptPlayer {
 public:
  virtual ~ScriptPlayer() = default;

  // Commands other than "step" leave the clock alone, so what they cause carries the time of the
  // last step. Neither the clock nor the events are cleared here, so a player is meant for one
  // script: a second Run would return the first one's events as well.
  Events Run(const std::vector<std::string>& script) {
    for (const std::string& command : script) {
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test.
      if (command.rfind("step ", 0) == 0) {
        // The clock is set before the SDK is stepped, because the handlers run inside Step and
        // Note stamps them with this value. std::stod throws if no number follows "step ".
        now = std::stod(command.substr(5));
        Do("step");
      } else {
        Do(command);
      }
    }
    return events;
  }

 protected:
  virtual void Do(const std::string& command) = 0;
  // Only what handlers report goes through here. The "state" commands push their line directly, so
  // those lines carry no time.
  void Note(const std::string& what) { events.push_back(Clock(now) + " " + what); }

  // Zero also before the first "step", although the SDK has not been given any time by then.
  double now = 0;
  Events events;
};

// ---- advertising ----

struct AdCase {
  const char* name;
  SimulatedAdvertising::Mode mode;
  std::vector<std::string> script;
  // The full list expected, compared exactly. A script that steps on after its last expected event
  // thereby checks that nothing more arrives.
  Events events;
};

// Holds the ad last loaded, as the app does, and records what the SDK tells it.
class AdPlayer : public ScriptPlayer {
 public:
  explicit AdPlayer(SimulatedAdvertising::Mode mode) : sdk(mode) {}

 private:
  // "show" and "destroy" dereference the held ad, so a script may use them only after a load has
  // succeeded. "state" copes with no ad. A misspelt command fails the test instead of passing
  // silently as a step that did nothing.
  void Do(const std::string& command) override {
    if (command == "step")
      sdk.Step(now);
    else if (command == "init")
      sdk.Initialize([this](const InitializationStatus&) { Note("initialized"); });
    else if (command == "load")
      Load();
    else if (command == "show")
      ad->Show();
    else if (command == "destroy")
      ad->Destroy();
    else if (command == "close")
      sdk.CloseShowing();
    else if (command == "state")
      events.push_back("state " + sdk.State() + (ad && ad->CanShowAd() ? ", can show" : ""));
    else
      ADD_FAILURE() << "unknown command " << command;
  }

  // Only asks for the ad. The callback runs inside a later Step, which is why its events carry
  // that step's time and not the time of the request.
  void Load() {
    sdk.LoadInterstitial("ca-app-pub-0000000000000000/0000000000", AdRequest{},
                         [this](std::shared_ptr<InterstitialAd> loaded, std::optional<AdError> error) {
                           // On failure the callback leaves here, so an ad held from an earlier
                           // load stays in place and no handlers are attached to a null pointer.
                           if (error) return Note("load failed: " + error->message);
                           // Replaces the ad held before, giving up this player's share of it.
                           ad = std::move(loaded);
                           Note("loaded");
                           // The handlers are set on the ad itself, so each newly loaded ad needs
                           // them again. They capture the player by raw pointer, which holds
                           // because the player owns both the SDK and this reference to the ad.
                           ad->onFullScreenContentClosed = [this] { Note("closed"); };
                           ad->onFullScreenContentFailed = [this](const AdError& e) {
                             Note("show failed: " + e.message);
                           };
                         });
  }

  // Declared before the ad, so the ad reference is released first and the SDK is destroyed after
  // it.
  SimulatedAdvertising sdk;
  std::shared_ptr<InterstitialAd> ad;
};

TEST(SimulatedAdvertisingTest, Timelines) {
  using Mode = SimulatedAdvertising::Mode;
  // For a ready load asked at 2, the due time is 2 + 0.5 = 2.5: the steps at 2.25 and 2.49 bring
  // no event, the one at 2.5 does. Closing reports at once, so "10 closed" comes before the next
  // state line, while a failed show waits for the next step. Showing a destroyed ad reports
  // nothing at all, unlike showing one a second time, which gives a "show failed" event.
  const AdCase cases[] = {
      {"initialisation completes at the next step",
       Mode::None,
       {"step 0", "init", "state", "step 0.25"},
       {"state none", "0.25 initialized"}},
      {"with no ads every load fails at the next step",
       Mode::None,
       {"step 1", "load", "step 1.01", "state"},
       {"1.01 load failed: no ad to show", "state none"}},
      {"a ready load completes half a second after its request",
       Mode::Ready,
       {"step 2", "load", "step 2.25", "step 2.49", "state", "step 2.5", "state"},
       {"state none", "2.5 loaded", "state loaded, can show"}},
      {"a shown ad covers the screen until the user closes it",
       Mode::Ready,
       {"step 0", "load", "step 0.5", "show", "state", "step 10", "state", "close", "state", "step 10.5"},
       {"0.5 loaded", "state showing", "state showing", "10 closed", "state loaded"}},
      {"an ad shows once",
       Mode::Ready,
       {"step 0", "load", "step 0.5", "show", "close", "step 1", "show", "state", "step 2"},
       {"0.5 loaded", "0.5 closed", "state loaded", "2 show failed: the ad cannot be shown now"}},
      {"a broken ad loads and can be shown, but showing fails at the next step",
       Mode::Broken,
       {"step 0", "load", "step 0.5", "state", "show", "state", "step 0.75"},
       {"0.5 loaded", "state loaded, can show", "state loaded", "0.75 show failed: the ad could not be shown"}},
      {"a destroyed ad is unusable",
       Mode::Ready,
       {"step 0", "load", "step 0.5", "destroy", "state", "show", "state", "step 1", "close", "step 2"},
       {"0.5 loaded", "state none", "state none"}},
      {"closing with nothing showing does nothing",
       Mode::Ready,
       {"step 0", "close", "step 1", "state"},
       {"state none"}},
      {"loads asked before the first step count from its time",
       Mode::Ready,
       {"init", "load", "step 7", "step 7.4", "step 7.5"},
       {"7 initialized", "7.5 loaded"}},
      {"handlers run in the order they became due, not asked",
       Mode::Ready,
       {"step 0", "load", "step 0.25", "init", "step 0.5"},
       {"0.5 initialized", "0.5 loaded"}},
      // 0.07 + 0.5 comes out a hair above 0.57 in binary fractions.
      {"a load is due at its moment also when the sum rounds up",
       Mode::Ready,
       {"step 0.07", "load", "step 0.57"},
       {"0.57 loaded"}},
      {"a load asked at 0.89 s is due at 1.39 s",
       Mode::Ready,
       {"step 0.89", "load", "step 1.39"},
       {"1.39 loaded"}},
  };
  // Each case gets a new player and SDK, so neither the clock nor a held ad carries over from the
  // case before. The trace puts the case's name into a failure message.
  for (const AdCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AdPlayer(c.mode).Run(c.script), c.events);
  }
}

// Follows an app that keeps one ad ready: closing an ad drops it and requests the next from inside
// the ad's own handler. The SDK must cope with being called again, and with the ad being released,
// while CloseShowing is still running.
TEST(SimulatedAdvertisingTest, AClosedHandlerMayDestroyItsAdAndLoadTheNext) {
  SimulatedAdvertising sdk(SimulatedAdvertising::Mode::Ready);
  std::shared_ptr<InterstitialAd> held;
  int loads = 0;
  // A std::function and not a plain lambda, because the closed handler inside has to call it again
  // by name. It is captured by reference, so it must outlive every call of that handler.
  std::function<void()> request = [&] {
    // On the first request there is no ad yet. On later ones the old ad is destroyed and released
    // before the next is asked for.
    if (held) held->Destroy();
    held.reset();
    sdk.LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) {
      ++loads;
      held = ad;
      // The handler is stored in the ad, so capturing the shared pointer would make the ad own
      // itself and never be freed. The weak pointer avoids that cycle.
      std::weak_ptr<InterstitialAd> self = ad;
      ad->onFullScreenContentClosed = [&, self] {
        // request() resets held, which may be the last other reference. This local one keeps the
        // ad, and with it the handler now running, alive until request() has returned.
        auto holding = self.lock();
        request();
      };
    });
  };
  // Gives the SDK its clock first, so that the half second of the request counts from 0 and the
  // load is due at 0.5.
  sdk.Step(0);
  request();
  sdk.Step(0.5);
  ASSERT_EQ(loads, 1);
  held->Show();
  EXPECT_TRUE(sdk.IsShowing());
  // The handler runs inside this call, not at the next step. The clock still stands at 0.5, so the
  // load it asks for becomes due at 0.5 + 0.5 = 1.
  sdk.CloseShowing();
  EXPECT_FALSE(sdk.IsShowing());
  EXPECT_EQ(sdk.State(), "none");  // the handler dropped its ad at once and asked for the next
  sdk.Step(1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(sdk.State(), "loaded");
  // held is now the second ad, put there by the load callback in the step above. The first was
  // shown and could not be shown again.
  EXPECT_TRUE(held->CanShowAd());
}

// The ad is held outside the block in which its SDK lives, so the SDK is gone when the ad is used.
// The last two calls have no result to compare: the test passes if they return without touching
// the destroyed SDK.
TEST(SimulatedAdvertisingTest, AnAdOutlivingItsSdkIsHarmless) {
  std::shared_ptr<InterstitialAd> held;
  {
    SimulatedAdvertising sdk(SimulatedAdvertising::Mode::Ready);
    sdk.Step(0);
    sdk.LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { held = ad; });
    sdk.Step(0.5);
  }
  // Makes sure the load was delivered before the block ended, since the next lines dereference the
  // pointer.
  ASSERT_TRUE(held);
  held->Show();
  held->Destroy();
}

// ---- consent ----

struct ConsentCase {
  // The middle fields are handed to the SDK's constructor. Without a value for the form's load
  // time there is no form: it is not available and loading it fails at the next step. A load time
  // of 0 lets the form come at the next step, even one at the same clock time.
  const char* name;
  ConsentStatus initial;
  std::optional<double> formLoadSeconds;
  bool updateFails;
  std::vector<std::string> script;
  Events events;
};

// Plays the app's side of consent: it keeps the form last loaded and notes the outcome of updates,
// loads and dismissals through the same script runner as the ads.
class ConsentPlayer : public ScriptPlayer {
 public:
  ConsentPlayer(const std::filesystem::path& store, const ConsentCase& c)
      : sdk(store, c.initial, c.formLoadSeconds, c.updateFails) {}

 private:
  // "show" dereferences the form, so a script needs a successful load first. The dismissal handler
  // goes along with each Show call, unlike the ad's handlers, which are set once on the ad.
  void Do(const std::string& command) override {
    if (command == "step")
      sdk.Step(now);
    else if (command == "update")
      sdk.Update(ConsentRequestParameters{},
                 [this](std::optional<FormError> e) { Note(e ? "update failed: " + e->message : "updated"); });
    else if (command == "load")
      sdk.LoadForm([this](std::shared_ptr<ConsentForm> loaded, std::optional<FormError> e) {
        // A failed load ends here and leaves any form loaded earlier in place.
        if (e) return Note("form failed: " + e->message);
        form = std::move(loaded);
        Note("form loaded");
      });
    else if (command == "show")
      form->Show([this](std::optional<FormError> e) { Note(e ? "dismissed: " + e->message : "dismissed"); });
    else if (command == "accept")
      sdk.AcceptShowing();
    else if (command == "state")
      events.push_back("state " + std::string(Name(sdk.Status())) + ", form " + sdk.FormState() +
                       (sdk.IsFormAvailable() ? ", available" : ""));
    else
      ADD_FAILURE() << "unknown command " << command;
  }

  // The switch has no default, so a compiler can warn when an enumerator is missing. The return
  // after it serves a value that matches none of the cases.
  static const char* Name(ConsentStatus status) {
    switch (status) {
      case ConsentStatus::Unknown:
        return "unknown";
      case ConsentStatus::Required:
        return "required";
      case ConsentStatus::NotRequired:
        return "not-required";
      case ConsentStatus::Obtained:
        return "obtained";
    }
    return "?";
  }

  SimulatedConsent sdk;
  std::shared_ptr<ConsentForm> form;
};

TEST(SimulatedConsentTest, Timelines) {
  // In the form case the load asked at 1 is due at 1 + 0.3 = 1.3, so the step at 1.25 brings
  // nothing. Accepting reports the dismissal at once, at 5, turns the status to obtained and puts
  // the form back from showing to loaded. In the case with two shows a single accept gives a
  // single dismissal, and the extra step to 2 would reveal a second one.
  const ConsentCase cases[] = {
      {"the update completes at the next step",
       ConsentStatus::Required,
       0.3,
       false,
       {"step 0", "update", "state", "step 0.1"},
       {"state required, form none, available", "0.1 updated"}},
      {"a failing update reports its error",
       ConsentStatus::Unknown,
       0.3,
       true,
       {"step 0", "update", "step 0.1"},
       {"0.1 update failed: consent information could not be updated"}},
      {"the form loads after its load time and shows until accepted",
       ConsentStatus::Required,
       0.3,
       false,
       {"step 1", "load", "step 1.25", "step 1.3", "state", "show", "state", "step 5", "accept", "state", "step 5.1",
        "state"},
       {"1.3 form loaded", "state required, form loaded, available", "state required, form showing, available",
        "5 dismissed", "state obtained, form loaded, available", "state obtained, form loaded, available"}},
      {"without a form the load fails at the next step",
       ConsentStatus::Unknown,
       std::nullopt,
       false,
       {"step 0", "state", "load", "step 0.5", "state"},
       {"state unknown, form none", "0.5 form failed: no consent form is available", "state unknown, form none"}},
      {"accepting with no form showing changes nothing",
       ConsentStatus::Required,
       0.3,
       false,
       {"step 0", "accept", "step 1", "state"},
       {"state required, form none, available"}},
      {"showing the form again while it shows keeps one form up",
       ConsentStatus::Unknown,
       0,
       false,
       {"step 0", "load", "step 0", "show", "show", "step 1", "state", "accept", "step 2"},
       {"0 form loaded", "state unknown, form showing, available", "1 dismissed"}},
      // 0.27 + 0.3 comes out a hair above 0.57 in binary fractions.
      {"the form is due at its moment also when the sum rounds up",
       ConsentStatus::Required,
       0.3,
       false,
       {"step 0.27", "load", "step 0.57"},
       {"0.57 form loaded"}},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Accepting writes the status to the store file, and a stored status wins over the initial
    // one. A folder for each case keeps one case's acceptance from deciding the next case's start.
    // It is declared before the player, so it also outlasts it.
    TempFolder temp;
    EXPECT_EQ(ConsentPlayer(temp.Path() / "consent", c).Run(c.script), c.events);
  }
}

// Checks the three stages of the store: no file, a file written by accepting, and later instances
// that read that file.
TEST(SimulatedConsentTest, TheStatusComesFromTheStoreFileWhenThereIsOne) {
  TempFolder temp;
  // The "data" folder does not exist yet, so storing the status has to create it.
  const auto store = temp.Path() / "data" / "consent";
  // All four instances use the same path. If merely constructing one wrote a file, the next would
  // read that status instead of its own initial one.
  for (ConsentStatus initial :
       {ConsentStatus::Unknown, ConsentStatus::Required, ConsentStatus::NotRequired, ConsentStatus::Obtained})
    EXPECT_EQ(SimulatedConsent(store, initial, 0.3, false).Status(), initial) << "nothing stored yet";

  {
    // The block ends this instance before others read the file, so the status they report can only
    // come from the disk.
    SimulatedConsent first(store, ConsentStatus::Required, 0.3, false);
    std::shared_ptr<ConsentForm> form;
    first.Step(0);
    first.LoadForm([&](std::shared_ptr<ConsentForm> loaded, std::optional<FormError>) { form = loaded; });
    first.Step(0.3);
    ASSERT_TRUE(form);
    // The app may pass no dismissal handler. Accepting below must then skip the call and still
    // store the status.
    form->Show(nullptr);
    first.AcceptShowing();
    first.Step(0.4);
  }
  EXPECT_TRUE(std::filesystem::exists(store));
  EXPECT_EQ(SimulatedConsent(store, ConsentStatus::Required, 0.3, false).Status(), ConsentStatus::Obtained);
  // The stored status also wins when the instance starts as unknown, has no form and is set to
  // fail its updates.
  EXPECT_EQ(SimulatedConsent(store, ConsentStatus::Unknown, std::nullopt, true).Status(), ConsentStatus::Obtained);
}

TEST(SimulatedConsentTest, AStoreFileNotUnderstoodIsLoggedAndIgnored) {
  TempFolder temp;
  const auto store = temp.Path() / "consent";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the SDK reads it.
  std::ofstream(store) << "maybe\n";
  LogCapture log;
  EXPECT_EQ(SimulatedConsent(store, ConsentStatus::Required, 0.3, false).Status(), ConsentStatus::Required);
  // The message has to name the file, so that whoever reads the log can find it.
  EXPECT_PRED_FORMAT2(testing::IsSubstring, store.string(), log.Errors());
}

// ---- desktop ----

TEST(DesktopAdsTest, NothingLoadsAndNoConsentIsNeeded) {
  // Even fixed answers are delivered by Step and not from inside the asking call, so the app meets
  // the same order of events as with the simulated SDKs.
  Events events;
  DesktopAdvertising ads;
  ads.Step(0);
  ads.Initialize([&](const InitializationStatus&) { events.push_back("initialized"); });
  ads.LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    events.push_back(std::string(ad ? "an ad" : "no ad") + ": " + (error ? error->message : "no error"));
  });
  EXPECT_TRUE(events.empty()) << "nothing before the next step";
  ads.Step(0.1);
  // Both answers are due at the same step and arrive in the order they were asked for.
  EXPECT_EQ(events, (Events{"initialized", "no ad: no ads on this platform"}));

  // The list is shared with the consent half, so the advertising events must go before that half
  // is compared.
  events.clear();
  DesktopConsent consent;
  EXPECT_EQ(consent.Status(), ConsentStatus::NotRequired);
  EXPECT_FALSE(consent.IsFormAvailable());
  consent.Update({}, [&](std::optional<FormError> error) { events.push_back(error ? error->message : "updated"); });
  consent.LoadForm([&](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
    events.push_back(std::string(form ? "a form" : "no form") + ": " + (error ? error->message : "no error"));
  });
  // The first step this instance gets. It completes both the update and the form load, asked for
  // before there was any clock.
  consent.Step(0);
  EXPECT_EQ(events, (Events{"updated", "no form: no consent form on this platform"}));
}

// The app's window sleeps until the SDKs' next due moment, so each tells it: the earliest work
// still waiting, due at the next Step when asked for before the first one.
TEST(AdsNextDueTest, IsTheEarliestWorkStillWaiting) {
  // Takes any number of arguments of any type, so this one object fits the callbacks of all the
  // SDKs used below.
  const auto ignore = [](auto&&...) {};
  SimulatedAdvertising ads(SimulatedAdvertising::Mode::Ready);
  EXPECT_EQ(ads.NextDue(), std::nullopt);
  ads.Initialize(ignore);
  EXPECT_EQ(ads.NextDue(), 0.0) << "before any step: at the first one";
  ads.Step(2);
  EXPECT_EQ(ads.NextDue(), std::nullopt);
  ads.LoadInterstitial("unit", {}, ignore);
  EXPECT_EQ(ads.NextDue(), 2.5) << "a load completes half a second after its request";
  ads.Initialize(ignore);
  // Work asked for at 2 and due at the next step counts as due at 2, which is earlier than the
  // load at 2.5. The window would therefore wake at once.
  EXPECT_EQ(ads.NextDue(), 2.0) << "at the next step";
  // Completes the initialisation only. The load is still waiting, so its 2.5 becomes the earliest
  // again.
  ads.Step(2.1);
  EXPECT_EQ(ads.NextDue(), 2.5);
  ads.Step(2.5);
  EXPECT_EQ(ads.NextDue(), std::nullopt);

  TempFolder folder;
  SimulatedConsent consent(folder.Path() / "consent", ConsentStatus::Required, 0.3, false);
  consent.Step(1);
  consent.LoadForm(ignore);
  // 1 + 0.3, the time of the last step plus the form's load time.
  EXPECT_EQ(consent.NextDue(), 1.3);
  consent.Step(1.3);
  EXPECT_EQ(consent.NextDue(), std::nullopt);

  DesktopAdvertising desktop;
  desktop.Step(4);
  desktop.LoadInterstitial("unit", {}, ignore);
  // Desktop answers are due at the next step, so the time given is that of the last step, 4, with
  // no delay added.
  EXPECT_EQ(desktop.NextDue(), 4.0);
  DesktopConsent desktopConsent;
  desktopConsent.Update({}, ignore);
  // This instance was never stepped, so its work is due at 0, as for the simulated SDK above.
  EXPECT_EQ(desktopConsent.NextDue(), 0.0);
}

}  // namespace
