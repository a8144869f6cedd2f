/*
 * Checks the bookkeeping of close listeners: set(holder, target, count) keeps the holder listed
 * for that target while its count is above zero, holders_for returns the holders of one target,
 * and drop_document removes every entry a holder made, whatever its target.
 */
#include "core/close_listeners.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tizavel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CloseListeners, NobodyListensAtFirst) {
  const CloseListeners listeners;
  EXPECT_THAT(listeners.holders_for("main"), IsEmpty());
}

TEST(CloseListeners, ListenUntilTheCountDropsToZero) {
  CloseListeners listeners;
  listeners.set("main", "main", 2);
  // A count of 1 still listens; it is setting 0 that removes the holder.
  listeners.set("main", "main", 1);
  EXPECT_THAT(listeners.holders_for("main"), ElementsAre("main"));
  listeners.set("main", "main", 0);
  EXPECT_THAT(listeners.holders_for("main"), IsEmpty());
}

TEST(CloseListeners, EachTargetIsSeparate) {
  CloseListeners listeners;
  listeners.set("main", "settings", 1);
  EXPECT_THAT(listeners.holders_for("main"), IsEmpty());
  EXPECT_THAT(listeners.holders_for("settings"), ElementsAre("main"));
}

TEST(CloseListeners, ANewDocumentDropsOnlyItsOwnListeners) {
  CloseListeners listeners;
  listeners.set("main", "main", 1);
  // "other" listens on "main" with count 3, so it survives dropping "main", while both entries
  // that "main" made, on itself and on "other", are gone.
  listeners.set("other", "main", 3);
  listeners.set("main", "other", 1);
  listeners.drop_document("main");
  EXPECT_THAT(listeners.holders_for("main"), ElementsAre("other"));
  EXPECT_THAT(listeners.holders_for("other"), IsEmpty());
}

}  // namespace
}  // namespace tizavel
