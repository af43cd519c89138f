/*
 * Checks the event argument records: their ids, their factories and their trip through the event
 * bus and back into the reference pool. Create fills a record, Fire hands its ownership to the
 * bus, and after Update the record is back in the pool, from where Acquire returns the same
 * object. What Acquire shows in the fields therefore depends on the Clear rule of the class.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/events/EventManager.h"
#include "engine/events/ReferencePool.h"
#include "game/core/CreateBombArg.h"
#include "game/core/ExplodeAllArg.h"
#include "game/core/HandArg.h"
#include "game/core/UIMenuPanelShowOrHideTopElementArg.h"
#include "game/core/UIMenuPanelTopUIAnimArg.h"
#include "game/core/UIMenuPanelUpdateTopUIArg.h"
#include "game/core/UIWorldMapPanelUpdateWorldInfo.h"
#include "game/core/UpdateSkinItemArg.h"

namespace {

TEST(EventRecordsTest, EachClassHasItsOwnFixedId) {
  // A set drops duplicates, so two classes sharing an id would bring the size below 8.
  std::set<int> ids = {HandArg::EventID,
                       CreateBombArg::EventID,
                       ExplodeAllArg::EventID,
                       UIMenuPanelUpdateTopUIArg::EventID,
                       UIMenuPanelShowOrHideTopElementArg::EventID,
                       UIMenuPanelTopUIAnimArg::EventID,
                       UIWorldMapPanelUpdateWorldInfo::EventID,
                       UpdateSkinItemArg::EventID};
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_EQ(HandArg::Create(HandEvent::Throw)->Id(), HandArg::EventID);
}

TEST(EventRecordsTest, FactoriesWriteEveryFieldAndConstructionDefaultsHold) {
  // Constructed directly and not through the pool, so the fields show the defaults and not the
  // leftovers of a recycled record.
  UpdateSkinItemArg fresh;
  EXPECT_EQ(fresh._bombId, -1);
  EXPECT_EQ(fresh._skinId, -1);
  EXPECT_EQ(UIMenuPanelShowOrHideTopElementArg().TopLayout, UIMenuPanelTopLayout::Left);
  auto anim = UIMenuPanelTopUIAnimArg::Create(25, 0.5f, UIMenuPanelTopElement::Diamond);
  EXPECT_EQ(anim->_addNum, 25);
  EXPECT_FLOAT_EQ(anim->_time, 0.5f);
  EXPECT_EQ(anim->_element, UIMenuPanelTopElement::Diamond);
  EXPECT_EQ(UIWorldMapPanelUpdateWorldInfo::Create(4)->_worldId, 4);
  EXPECT_EQ(UIMenuPanelShowOrHideTopElementArg::Create(UIMenuPanelTopLayout::None)->TopLayout,
            UIMenuPanelTopLayout::None);
}

TEST(EventRecordsTest, DeliveredRecordsAreRecycledWithTheirClearRules) {
  engine::EventManager bus;
  int handled = 0;
  engine::EventHandler handler(&bus, "h", [&](const std::any&, const engine::GameEventArgs& a) {
    ++handled;
    EXPECT_EQ(static_cast<const HandArg&>(a)._handEvent, HandEvent::Press);
  });
  bus.Subscribe(HandArg::EventID, handler);

  auto hand = HandArg::Create(HandEvent::Press);
  // Fire takes the ownership, so the address is noted first; later it serves only to recognise the
  // recycled object.
  HandArg* handPtr = hand.get();
  bus.Fire(std::any(), std::move(hand));
  auto skin = UpdateSkinItemArg::Create(2, 7);  // no handler: dropped but still recycled
  UpdateSkinItemArg* skinPtr = skin.get();
  // The sender is read through the raw pointer because the order in which arguments are evaluated
  // is not fixed, and skin may already have been moved from.
  bus.Fire(std::any(skinPtr->IdAsSender()), std::move(skin));
  bus.Update(0, 0);
  EXPECT_EQ(handled, 1);

  // Acquire skips the writes that Create does, which makes the effect of Clear visible.
  auto againHand = engine::ReferencePool::Acquire<HandArg>();
  EXPECT_EQ(againHand.get(), handPtr);
  EXPECT_EQ(againHand->_handEvent, HandEvent::None) << "Clear resets the hand event";
  auto againSkin = engine::ReferencePool::Acquire<UpdateSkinItemArg>();
  EXPECT_EQ(againSkin.get(), skinPtr);
  EXPECT_EQ(againSkin->_bombId, 2) << "Clear keeps the old values";
  EXPECT_EQ(againSkin->_skinId, 7);
  // Create overwrites the 2 and 7 left from before, so code that uses Create never sees old
  // values, whereas code that calls Acquire has to set the fields itself.
  auto rewritten = UpdateSkinItemArg::Create(-1, 3);
  EXPECT_EQ(rewritten->_bombId, -1);
  bus.Unsubscribe(HandArg::EventID, handler);
}

}  // namespace
