/*
 * Checks Event, which calls its listeners in order of subscription, and Subscription, whose
 * lifetime decides how long a listener is heard. Most tests let handlers change things while an
 * Invoke is running: they remove each other, subscribe anew, throw or destroy the event. Calls are
 * noted in a list or a sum and compared afterwards. The last test covers EventView, through which
 * others can listen but not fire.
 */
#include "engine/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

using tw_test::LogCapture;

// Three listeners A, B, C subscribed in that order; each records its name and the value, and
// may run an action the case gives it (on its first call only).
struct Listeners {
  Event<int> event;
  Lines calls;
  // Optional, so that a case can destroy a subscription as well as reset it. Declared after the
  // event, so the subscriptions are destroyed before it.
  std::optional<Subscription> sub[3];
  std::function<void()> action[3];
  // The handlers capture this, so the object must stay where it is once it has subscribed.
  void SubscribeAll() {
    for (int i = 0; i < 3; ++i)
      sub[i] = event.Subscribe([this, i](int v) {
        calls.push_back(std::string(1, char('A' + i)) + std::to_string(v));
        // The action is moved out and cleared before it runs, so the second Invoke does not repeat
        // it.
        if (auto a = std::exchange(action[i], nullptr)) a();
      });
  }
};

// A removal takes effect at once, even in the Invoke under way: when A removes C, the first round
// is A1, B1. Removing a listener that has already been called shows only in the second round.
TEST(Event, ChangesToTheListenersDuringInvoke) {
  struct Case {
    const char* what;
    std::function<void(Listeners&)> arrange;
    Lines expected;  // two Invokes: with 1, then with 2
  };
  const Case cases[] = {
      {"subscription order", [](Listeners&) {}, {"A1", "B1", "C1", "A2", "B2", "C2"}},
      {"a handler removing a later one: it is skipped at once",
       [](Listeners& l) { l.action[0] = [&l] { l.sub[2]->Reset(); }; },
       {"A1", "B1", "A2", "B2"}},
      {"a handler destroying a later one's subscription",
       [](Listeners& l) { l.action[0] = [&l] { l.sub[1].reset(); }; },
       {"A1", "C1", "A2", "C2"}},
      {"a handler removing itself", [](Listeners& l) { l.action[1] = [&l] { l.sub[1]->Reset(); }; },
       {"A1", "B1", "C1", "A2", "C2"}},
      {"a handler removing an earlier one",
       [](Listeners& l) { l.action[2] = [&l] { l.sub[0]->Reset(); }; },
       {"A1", "B1", "C1", "B2", "C2"}},
      {"a handler clearing the event",
       [](Listeners& l) { l.action[0] = [&l] { l.event.Clear(); }; },
       {"A1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Listeners l;
    l.SubscribeAll();
    // Actions are looked up when a handler runs, so they can be set after subscribing.
    c.arrange(l);
    l.event.Invoke(1);
    l.event.Invoke(2);
    EXPECT_EQ(l.calls, c.expected);
  }
}

TEST(Event, ASubscriptionMadeDuringInvokeStartsWithTheNextInvoke) {
  Event<> event;
  Lines calls;
  Subscription late;
  Subscription first = event.Subscribe([&] {
    calls.push_back("first");
    // The check on Active keeps the second Invoke from subscribing again. That would replace the
    // listener just before its first call.
    if (!late.Active()) late = event.Subscribe([&] { calls.push_back("late"); });
  });
  event.Invoke();
  EXPECT_EQ(calls, (Lines{"first"}));
  event.Invoke();
  EXPECT_EQ(calls, (Lines{"first", "first", "late"}));
  EXPECT_EQ(event.ListenerCount(), 2u);
}

// One broken handler must not silence those after it, so d still runs although b and c throw.
TEST(Event, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  LogCapture capture;
  Event<const std::string&> event;
  Lines calls;
  auto a = event.Subscribe([&](const std::string& s) { calls.push_back("a " + s); });
  auto b = event.Subscribe([](const std::string&) { throw std::runtime_error("handler broke"); });
  // An int is no std::exception and carries no message, yet it must be caught and logged too. Only
  // the first error's text is checked.
  auto c = event.Subscribe([](const std::string&) { throw 42; });
  auto d = event.Subscribe([&](const std::string& s) { calls.push_back("d " + s); });
  event.Invoke("x");
  EXPECT_EQ(calls, (Lines{"a x", "d x"}));
  ASSERT_EQ(capture.errors.size(), 2u);
  EXPECT_NE(capture.errors[0].find("handler broke"), std::string::npos);
}

TEST(Event, SubscriptionsEndWhenDroppedResetMovedOrBagged) {
  Event<int> event;
  int sum = 0;
  {
    Subscription s = event.Subscribe([&](int v) { sum += v; });
    event.Invoke(1);
  }
  event.Invoke(10);  // dropped: no longer called
  EXPECT_EQ(sum, 1);

  Subscription moved;
  {
    Subscription s = event.Subscribe([&](int v) { sum += v; });
    // The emptied s is destroyed at the end of the block and must not end the subscription it
    // handed over.
    moved = std::move(s);
  }
  event.Invoke(100);  // the moved-to subscription keeps it alive
  EXPECT_EQ(sum, 101);
  moved = event.Subscribe([&](int v) { sum += 2 * v; });  // replacing ends the old one
  event.Invoke(1000);
  // Only the new handler ran: 101 + 2 * 1000 = 2101. Had the old one stayed, the sum would be
  // 3101.
  EXPECT_EQ(sum, 2101);
  EXPECT_EQ(event.ListenerCount(), 1u);
  moved.Reset();
  moved.Reset();  // twice is harmless
  EXPECT_FALSE(moved.Active());
  EXPECT_EQ(event.ListenerCount(), 0u);

  // The bag holds both subscriptions, so one Invoke(1) adds 2, giving 2103, and one Clear ends the
  // two together.
  SubscriptionBag bag;
  bag += event.Subscribe([&](int v) { sum += v; });
  bag += event.Subscribe([&](int v) { sum += v; });
  event.Invoke(1);
  EXPECT_EQ(sum, 2103);
  bag.Clear();
  event.Invoke(1);
  EXPECT_EQ(sum, 2103);
}

// Subscriptions may outlive their event, as when a listener lives longer than the object it
// listens to. They turn inactive by themselves, and ending them afterwards does nothing.
TEST(Event, AnEventDestroyedBeforeItsSubscriptionsIsFine) {
  Subscription s;
  SubscriptionBag bag;
  {
    Event<> event;
    s = event.Subscribe([] {});
    bag += event.Subscribe([] {});
    EXPECT_TRUE(s.Active());
  }
  EXPECT_FALSE(s.Active());
  s.Reset();
  bag.Clear();
}

// A handler may destroy the object that owns the event it is called from.
TEST(Event, AHandlerMayDestroyTheEventItRunsIn) {
  // Held by pointer, so the first handler can destroy the event while its Invoke is still on the
  // stack.
  auto event = std::make_unique<Event<>>();
  Lines calls;
  auto a = event->Subscribe([&] {
    calls.push_back("a");
    event.reset();
  });
  auto b = event->Subscribe([&] { calls.push_back("b"); });
  // This differs from Clear, after which the later listeners of the same call are skipped.
  event->Invoke();
  EXPECT_EQ(event, nullptr);
  // The call runs on its snapshot, so b still hears this one; its Subscription is inert now.
  EXPECT_EQ(calls, (Lines{"a", "b"}));
  EXPECT_FALSE(b.Active());
}

// Others reach an owner's event through its view: they hear it, and only the owner fires it.
template <typename E>
concept Fireable = requires(E& e) { e.Invoke(1); };

class Counter {
 public:
  EventView<int> OnChanged{changed_};
  // Raises the value before passing it on, so the first call reports 1 and listeners hear the new
  // value.
  void Add() { changed_.Invoke(++value_); }

 private:
  int value_ = 0;
  Event<int> changed_;
};

TEST(EventView, SubscribersHearTheOwnerAndCannotFire) {
  // Shows that the concept can be met at all. Without it the two refusals below could hold merely
  // because the concept is wrong.
  static_assert(Fireable<Event<int>>);
  static_assert(!Fireable<EventView<int>>, "a view has no way to fire");
  static_assert(!Fireable<const EventView<int>>);
  Counter counter;
  std::vector<int> heard;
  Subscription s = counter.OnChanged.Subscribe([&](int v) { heard.push_back(v); });
  counter.Add();
  EXPECT_EQ(counter.OnChanged.ListenerCount(), 1u);
  s.Reset();
  counter.Add();
  // The second Add came after the reset, so its 2 is not heard.
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_EQ(counter.OnChanged.ListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
