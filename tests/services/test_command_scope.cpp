#include "platform/Wait.h"
#include "services/CommandScope.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(CommandScope, ActionRunsAtOnceWhenIdle) {
    int runs = 0;
    CommandScope::whenIdle([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(CommandScope, ActionWaitsForTheOutermostCommandToReturn) {
    std::vector<std::string> order;
    {
        CommandScope outer;
        {
            CommandScope inner;
            CommandScope::whenIdle([&] { order.push_back("action"); });
            TestSupport::deliverPostedEvents();
        }
        // The inner command has ended, but the outer one still runs and waits.
        TestSupport::deliverPostedEvents();
        EXPECT_TRUE(order.empty());
        order.push_back("outer ends");
    }
    // Not inside the ending command's own code either: from the message loop.
    EXPECT_TRUE(order.size() == 1);
    ASSERT_TRUE(Wait::until([&] { return order.size() == 2; }, 10000));
    EXPECT_EQ(order[1], "action");
    EXPECT_FALSE(CommandScope::active());
}

TEST(CommandScope, ActionPutOffAgainWhenANewCommandStartsFirst) {
    int runs = 0;
    bool secondStarted = false;
    bool activeWhenRun = true;
    {
        CommandScope first;
        CommandScope::whenIdle([&] {
            ++runs;
            activeWhenRun = CommandScope::active();
        });
    }
    // Another command starts before the message loop comes round and waits itself.
    {
        CommandScope second;
        secondStarted = true;
        TestSupport::deliverPostedEvents();
        EXPECT_EQ(runs, 0);
    }
    ASSERT_TRUE(secondStarted);
    ASSERT_TRUE(Wait::until([&] { return runs == 1; }, 10000));
    EXPECT_FALSE(activeWhenRun);
}
