// The per-node callback list behind the gold and diamond displays, and the saved-state base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "State/PropertyRefresh.h"
#include "State/SavingData.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

namespace {
// Checks two pieces of state code: a list that holds one callback per node and passes each a
// 64-bit value, and a base class that saves and loads an object as JSON. The list tests record the
// calls in a vector and compare that with what should have run. The saved-state test drives a
// small subclass whose own counters show which hooks the base called, against a scratch folder and
// a recording host made anew for the test.
struct Node : e2d::Ref {};
}  // namespace

TEST(PropertyRefresh, OneCallbackPerNodeCalledWithEveryRefresh) {
    PropertyRefresh* refresh = new PropertyRefresh();
    Node a, b;
    std::vector<std::string> calls;
    refresh->insertCallback(&a, [&](int64_t v) { calls.push_back("a1:" + std::to_string(v)); });
    // The second insert for the same node replaces the first, so a1 must not show up below and the
    // size is 2, not 3.
    refresh->insertCallback(&a, [&](int64_t v) { calls.push_back("a2:" + std::to_string(v)); });
    refresh->insertCallback(&b, [&](int64_t v) { calls.push_back("b:" + std::to_string(v)); });
    EXPECT_EQ(refresh->size(), 2u);
    // The value does not fit in 32 bits, so a narrowing anywhere on the way to the callbacks would
    // change the recorded text.
    refresh->refreshView(-5000000000LL);
    // Sorted because the test does not rely on the order in which nodes are called.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"a2:-5000000000", "b:-5000000000"}));

    calls.clear();
    refresh->removeCallback(&a);
    // Removing a node that is no longer in the list must do nothing, and b must stay.
    refresh->removeCallback(&a);
    refresh->refreshView(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:1"}));
    refresh->release();
}

TEST(PropertyRefresh, CallbacksMayRemoveDisplaysWhileARefreshRuns) {
    PropertyRefresh refreshOwner;
    PropertyRefresh* refresh = &refreshOwner;
    Node nodes[3];
    std::vector<int> called;
    // Whichever runs first removes the other two and itself.
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop variable is gone by the time the
        // callback runs.
        refresh->insertCallback(&nodes[i], [&, i](int64_t) {
            called.push_back(i);
            for (auto& n : nodes)
                refresh->removeCallback(&n);
        });
    }
    refresh->refreshView(1);
    // One call in total: callbacks removed during a refresh must be skipped even though that
    // refresh had already started.
    EXPECT_EQ(called.size(), 1u);
    EXPECT_EQ(refresh->size(), 0u);
}

namespace {
// A saved object with two members, to watch what the base does.
class Counter : public SavingData {
  public:
    Counter() { _saveName = "Counter"; }
    void init() override {
        ++inits;
        value = 10;
    }
    void loadDataFromJson(const rapidjson::Value& root) override {
        ++loads;
        if (root.HasMember("v") && root["v"].IsInt()) value = root["v"].GetInt();
    }
    void writeDataToJson(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) override {
        root.AddMember("v", value, allocator);
    }
    int value = 0;
    int inits = 0;
    int loads = 0;
};

// A scratch data folder and a recording host, both gone after the test however it ends.
class SavingDataTest : public ::testing::Test {
  protected:
    void TearDown() override { HostServices::clear(); }

    ScratchDir dir;
    std::shared_ptr<RecordingHost> host = RecordingHost::install();
};
}  // namespace

TEST_F(SavingDataTest, LoadResetsFirstAndReadsOnlyAValidFile) {
    Counter c;
    c.value = 99;
    c.loadData();
    EXPECT_EQ(c.inits, 1);
    // The reset has run but the read hook has not, so the 10 below comes from init and replaces
    // the 99.
    EXPECT_EQ(c.loads, 0) << "no file: nothing to read";
    EXPECT_EQ(c.value, 10);

    c.value = 42;
    EXPECT_TRUE(c.saveData());
    c.value = 0;
    c.loadData();
    EXPECT_EQ(c.loads, 1);
    EXPECT_EQ(c.value, 42);

    rapidjson::Document doc;
    // Built and written by hand, because saveData would put this device's own code in the file.
    // The v of 5 must not reach the object, which falls back to 10.
    ASSERT_TRUE(parseJsonText(doc, R"({"v":5,"user device":"elsewhere"})"));
    std::vector<uint8_t> bytes = GameIOTools::zipSecret(jsonToCompactText(doc));
    ASSERT_TRUE(e2d::FileUtils::getInstance()->writeDataToFile(
        bytes, GameIOTools::getInstance()->getSavingPath("Counter")));
    c.loadData();
    EXPECT_EQ(c.loads, 1) << "a foreign file is not read";
    EXPECT_EQ(c.value, 10);
}
