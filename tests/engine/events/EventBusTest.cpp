// The queued event bus, the reference pool behind its records, and the module registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/events/EventManager.h"
#include "engine/events/ModuleRegistry.h"
#include "engine/events/ReferencePool.h"

using engine::EventHandler;
using engine::GameEventArgs;

namespace {

// Text record drawn from the pool. Create may get a used object, so it overwrites the text
// whatever was there.
class NoteArg : public GameEventArgs {
public:
  // Handlers are looked up by this number and then cast the record by it, so each record class
  // needs its own.
  static constexpr int kId = 101;
  std::string _text;  // what the sender says
  int Id() const override { return kId; }
  void Clear() override { _text.clear(); }
  static std::unique_ptr<NoteArg> Create(std::string text) {
    auto a = engine::ReferencePool::Acquire<NoteArg>();
    a->_text = std::move(text);
    return a;
  }
};

// Its Clear leaves the count alone, which makes a recycled object recognisable: a new one has -1,
// a used one the last value.
class CountArg : public GameEventArgs {
public:
  static constexpr int kId = 102;
  int _count = -1;  // kept by Clear: the next Create overwrites it
  int Id() const override { return kId; }
  void Clear() override {}
};

// No handler is subscribed for its id. The counter is never reset, so it tells how often the pool
// cleared this very object.
class NobodyArg : public GameEventArgs {
public:
  int Id() const override { return 999; }
  void Clear() override { ++_clears; }
  int _clears = 0;  // times the pool cleared this record
};

// A receiver with member-function handlers, as game components have.
class Listener {
public:
  std::string _name;
  // Borrowed from the test's Bus. The handlers use it unchecked, so it must be set before the
  // first delivery.
  std::vector<std::string>* _log = nullptr;
  // The cast is unchecked and holds only for NoteArg records. One test also subscribes this under
  // CountArg's id, but fires no CountArg there.
  void OnNote(const std::any& sender, const GameEventArgs& args) {
    _log->push_back(_name + ":" + static_cast<const NoteArg&>(args)._text);
  }
  void Other(const std::any& sender, const GameEventArgs& args) { _log->push_back(_name + ":other"); }
};

// One bus with one log that all handlers of a test write to, so the log shows the order across
// handlers as well as across records.
struct Bus {
  engine::EventManager _bus;
  std::vector<std::string> _log;
  // Sends the id as the sender, stored as an int; the chain test reads it back as that type.
  void Note(const std::string& text) { _bus.Fire(std::any(NoteArg::kId), NoteArg::Create(text)); }
};

}  // namespace

TEST(EventBus, DeliversInFireOrderToHandlersInSubscriptionOrder) {
  Bus b;
  Listener first{"first", &b._log}, second{"second", &b._log};
  b._bus.Subscribe(NoteArg::kId, EventHandler(&first, &Listener::OnNote));
  b._bus.Subscribe(NoteArg::kId, EventHandler(&second, &Listener::OnNote));
  b.Note("a");
  b.Note("b");
  EXPECT_TRUE(b._log.empty()) << "Fire only queues";
  EXPECT_EQ(b._bus.QueuedCount(), 2u);
  b._bus.Update(0.016f, 0.016f);
  // Record by record: every handler gets "a" before any gets "b".
  EXPECT_EQ(b._log, (std::vector<std::string>{"first:a", "second:a", "first:b", "second:b"}));
  EXPECT_EQ(b._bus.QueuedCount(), 0u);
}

TEST(EventBus, EventsFiredDuringThePumpArriveInTheSamePump) {
  Bus b;
  std::string lastSender;
  // Handlers made from a lambda are told apart by object and key. This one and the next share &b,
  // so the differing keys make them two handlers.
  b._bus.Subscribe(NoteArg::kId, EventHandler(&b, "chain", [&](const std::any& sender, const GameEventArgs& a) {
                     const auto& n = static_cast<const NoteArg&>(a);
                     b._log.push_back("h1:" + n._text);
                     // Fires for "first" only. Since the running pump also delivers what is fired
                     // during it, an unconditional Fire would keep the pump going for ever.
                     if (n._text == "first") b.Note("second");
                   }));
  b._bus.Subscribe(NoteArg::kId, EventHandler(&b, "tail", [&](const std::any& sender, const GameEventArgs& a) {
                     b._log.push_back("h2:" + static_cast<const NoteArg&>(a)._text);
                     // any_cast throws if the sender holds anything but an int, so this also
                     // checks that the sender arrives unchanged.
                     lastSender = std::to_string(std::any_cast<int>(sender));
                   }));
  b.Note("first");
  b._bus.Update(0, 0);
  EXPECT_EQ(b._log, (std::vector<std::string>{"h1:first", "h2:first", "h1:second", "h2:second"}))
      << "the second event waits for the first one's remaining handlers, then comes in the same pump";
  EXPECT_EQ(lastSender, std::to_string(NoteArg::kId));
}

TEST(EventBus, RecordsAreRecycledDeliveredOrNot) {
  // The pool is reached through static calls and outlives a single test. Emptying it first makes
  // the addresses and free counts below depend on this test alone.
  engine::ReferencePool::ClearAll();
  Bus b;
  // No handler for this id: dropped, but still recycled.
  auto lonely = engine::ReferencePool::Acquire<NobodyArg>();
  // Kept only to compare addresses; Fire takes over ownership of the record.
  NobodyArg* raw = lonely.get();
  b._bus.Fire(std::any(), std::move(lonely));
  b._bus.Update(0, 0);
  auto again = engine::ReferencePool::Acquire<NobodyArg>();
  EXPECT_EQ(again.get(), raw) << "the next Acquire hands out the same record";
  // One trip through the bus means one Clear, also for a record nobody received.
  EXPECT_EQ(again->_clears, 1);

  // Clear runs before reuse; what Clear keeps stays until overwritten.
  int seen = 0;
  b._bus.Subscribe(CountArg::kId, EventHandler(&b, "count", [&](const std::any&, const GameEventArgs& a) {
                     seen = static_cast<const CountArg&>(a)._count;
                   }));
  auto c = engine::ReferencePool::Acquire<CountArg>();
  CountArg* craw = c.get();
  c->_count = 7;
  b._bus.Fire(std::any(), std::move(c));
  b.Note("x");
  b._bus.Update(0, 0);
  EXPECT_EQ(seen, 7);
  // The pump returned two records, this one and the note "x". The count is 1 because the note went
  // to the list of its own class.
  EXPECT_EQ(engine::ReferencePool::FreeCount<CountArg>(), 1u);
  auto reused = engine::ReferencePool::Acquire<CountArg>();
  EXPECT_EQ(reused.get(), craw);
  // 7 and not -1: the object is handed out again without being constructed anew, so the member
  // initialiser does not run a second time.
  EXPECT_EQ(reused->_count, 7);
  auto note = NoteArg::Create("fresh");
  EXPECT_EQ(note->_text, "fresh");
  // Create took the record that "x" had left behind, which empties the list again.
  EXPECT_EQ(engine::ReferencePool::FreeCount<NoteArg>(), 0u) << "one free list per class";
  // A record that is released by hand goes back to its class's list too.
  engine::ReferencePool::Release(std::move(note));
  EXPECT_EQ(engine::ReferencePool::FreeCount<NoteArg>(), 1u);
}

TEST(EventBus, MisuseThrows) {
  Bus b;
  Listener l{"l", &b._log};
  b._bus.Subscribe(NoteArg::kId, EventHandler(&l, &Listener::OnNote));
  EXPECT_THROW(b._bus.Subscribe(NoteArg::kId, EventHandler(&l, &Listener::OnNote)), std::invalid_argument)
      << "a newly made handler for the same receiver and operation is a duplicate";
  // A handler without a target is refused when subscribing, not at delivery. The next line does
  // the same for one that has an object and a key but a null function.
  EXPECT_THROW(b._bus.Subscribe(NoteArg::kId, EventHandler()), std::invalid_argument);
  EXPECT_THROW(b._bus.Subscribe(NoteArg::kId, EventHandler(&l, "k", nullptr)), std::invalid_argument);
  EXPECT_THROW(b._bus.Fire(std::any(), nullptr), std::invalid_argument);
  // Unsubscribing something that is not there is an error too: first a known receiver with another
  // operation, then a known handler under another id.
  EXPECT_THROW(b._bus.Unsubscribe(NoteArg::kId, EventHandler(&l, &Listener::Other)), std::invalid_argument);
  EXPECT_THROW(b._bus.Unsubscribe(CountArg::kId, EventHandler(&l, &Listener::OnNote)), std::invalid_argument);

  // Other receivers and other operations are different handlers.
  Listener m{"m", &b._log};
  b._bus.Subscribe(NoteArg::kId, EventHandler(&m, &Listener::OnNote));
  b._bus.Subscribe(NoteArg::kId, EventHandler(&l, &Listener::Other));
  b._bus.Subscribe(CountArg::kId, EventHandler(&l, &Listener::OnNote));
  // Three for this id: l and m with OnNote, and l with Other. The rejected calls above added
  // nothing, and the subscription under CountArg's id counts there.
  EXPECT_EQ(b._bus.Count(NoteArg::kId), 3u);

  b._bus.Unsubscribe(NoteArg::kId, EventHandler(&l, &Listener::OnNote));
  EXPECT_FALSE(b._bus.Check(NoteArg::kId, EventHandler(&l, &Listener::OnNote)));
  b.Note("n");
  b._bus.Update(0, 0);
  // After l's OnNote is removed, the other two keep their subscription order.
  EXPECT_EQ(b._log, (std::vector<std::string>{"m:n", "l:other"}));
  EXPECT_THROW(b._bus.Unsubscribe(NoteArg::kId, EventHandler(&l, &Listener::OnNote)), std::invalid_argument);
}

TEST(EventBus, UnsubscribedDuringDeliveryMeansNoDelivery) {
  Bus b;
  Listener later{"later", &b._log};
  // Subscribed before "later", so it runs first and can remove that handler while the same record
  // is still being delivered.
  b._bus.Subscribe(NoteArg::kId, EventHandler(&b, "gate", [&](const std::any&, const GameEventArgs&) {
                     b._log.push_back("gate");
                     b._bus.Unsubscribe(NoteArg::kId, EventHandler(&later, &Listener::OnNote));  // a screen closing
                     // The lambda here differs from the subscribed one, yet it matches: object and
                     // key decide, the function body does not.
                     b._bus.Unsubscribe(NoteArg::kId,
                                        EventHandler(&b, "gate", [](const std::any&, const GameEventArgs&) {}));
                   }));
  b._bus.Subscribe(NoteArg::kId, EventHandler(&later, &Listener::OnNote));
  b.Note("1");
  b.Note("2");
  b._bus.Update(0, 0);
  // Record "1" reaches the gate alone, because "later" is removed before its turn. Record "2"
  // finds no handlers, as the gate has removed itself as well.
  EXPECT_EQ(b._log, (std::vector<std::string>{"gate"}));
  EXPECT_EQ(b._bus.Count(NoteArg::kId), 0u);
  // A handler subscribed during delivery hears the next record, not the current one.
  Listener late{"late", &b._log};
  b._bus.Subscribe(NoteArg::kId, EventHandler(&b, "adder", [&](const std::any&, const GameEventArgs&) {
                     // The handler runs for both "3" and "4"; without this check the second
                     // Subscribe would throw as a duplicate.
                     if (!b._bus.Check(NoteArg::kId, EventHandler(&late, &Listener::OnNote)))
                       b._bus.Subscribe(NoteArg::kId, EventHandler(&late, &Listener::OnNote));
                   }));
  b.Note("3");
  b.Note("4");
  b._bus.Update(0, 0);
  // "gate" is left from the first half. "3" reached only the adder, which logs nothing, and "4"
  // reached the adder and then "late".
  EXPECT_EQ(b._log, (std::vector<std::string>{"gate", "late:4"}));
}

TEST(EventBus, FiresFromOtherThreadsAreAllDelivered) {
  Bus b;
  int delivered = 0;
  // A plain int is enough: Fire only queues, and Update, which runs the handlers, is called from
  // this thread alone.
  b._bus.Subscribe(CountArg::kId, EventHandler(&b, "n", [&](const std::any&, const GameEventArgs&) { ++delivered; }));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // 4 threads with 500 events each give the 2000 expected below. Acquire runs on these threads
      // as well, while the pump returns records to the same pool.
      for (int i = 0; i < 500; ++i) b._bus.Fire(std::any(i), engine::ReferencePool::Acquire<CountArg>());
    });
  for (int k = 0; k < 20; ++k) b._bus.Update(0, 0);  // pumping while they fire
  for (auto& th : threads) th.join();
  // Nothing fires after the joins, so one more pump takes whatever the first twenty left queued.
  b._bus.Update(0, 0);
  EXPECT_EQ(delivered, 2000);
}

TEST(EventBus, RegistryMakesOneBusPerEngineAndPumpsIt) {
  engine::IEventManager* first = nullptr;
  {
    engine::Engine e;
    auto* registry = engine::ModuleRegistry::Current();
    ASSERT_NE(registry, nullptr);
    first = registry->GetModule<engine::IEventManager>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::ModuleRegistry::Current()->GetModule<engine::IEventManager>(), first);
    int heard = 0;
    // The object in a handler serves as its identity, so the address of a local int will do.
    first->Subscribe(NoteArg::kId, EventHandler(&heard, "h", [&](const std::any&, const GameEventArgs&) { ++heard; }));
    first->Fire(std::any(), NoteArg::Create("queued"));
    e.Tick(0.016f);
    EXPECT_EQ(heard, 0) << "the engine does not pump the bus; the game controller does";
    registry->Update(0.016f, 0.016f);
    EXPECT_EQ(heard, 1);
    // Never pumped, so the engine is destroyed with a record still in the queue.
    first->Fire(std::any(), NoteArg::Create("left in the queue at shutdown"));
  }
  engine::Engine e2;
  auto* second = engine::ModuleRegistry::Current()->GetModule<engine::IEventManager>();
  ASSERT_NE(second, nullptr);
  // Tests the subscriptions, not the address: a new bus could be allocated where the old one was,
  // but it must not know the old handler.
  EXPECT_EQ(second->Count(NoteArg::kId), 0u) << "a new engine starts with a fresh bus";
}
