#pragma once
// The seven-day sign-in calendar: the days signed in so far are ticked, the next one is framed, and
// the receive button grants that day's prizes (saved at once) and signs today in. From the seventh
// sign-in on the wheel takes the daily sign-in over, so the button stays locked.

#include <cstdint>

#include "Pages/PageBase.h"

class ItemButtonLightScale;
class ShiningS9Sprite;
class ShiningSprite;
class SmartLabel;
class DailyRewardInfo;

class DailyRewardUnit : public e2d::Node {
  public:
    static constexpr int kDays = 7;

    static DailyRewardUnit* create(int dayIndex);
    bool init(int dayIndex);
    // Builds the day's look from the sign-in count and the day's catalogue row.
    void setDatas(int dayIndex);
    e2d::Node* getRewardIcon(int32_t type, int32_t id, int32_t number);
    void usedUnit();
    void unusedUnit();
    void selectUnit();
    void unselectUnit();

    int getDayIndex() const { return _dayIndex; }
    bool isUsed() const;
    bool isSelected() const;
    // The prize icons shown (0 when the day has no row).
    int getIconCount() const { return _iconCount; }

  private:
    using e2d::Node::init;
    int _dayIndex = 0;
    int _iconCount = 0;
    ShiningS9Sprite* _back = nullptr;
    ShiningS9Sprite* _usedOverlay = nullptr;
    ShiningS9Sprite* _selectFrame = nullptr;
    ShiningSprite* _tick = nullptr;
    e2d::Node* _dataNode = nullptr;
};

class DailyRewardPage : public PageBase {
  public:
    static constexpr float kCloseAfterSeconds = 1.6f;

    static DailyRewardPage* create();
    bool init() override;
    // Whether today's prizes can be received: not yet signed in today and fewer than seven days.
    static bool canReceiveToday();
    // The receive button: grants the next day's prizes, signs in and closes after 1.6 s.
    void showSuccessTip();
    e2d::Node* getRewardUnit(int32_t type, int32_t id, int32_t number);

    ItemButtonLightScale* getReceiveButton() const { return _receiveButton; }
    e2d::Node* getHintNode() const { return _hintNode; }
    DailyRewardUnit* getUnit(int day) const {
        return (day >= 0 && day < DailyRewardUnit::kDays) ? _units[day] : nullptr;
    }

  private:
    ShiningS9Sprite* _panel = nullptr;
    ItemButtonLightScale* _receiveButton = nullptr;
    e2d::Node* _hintNode = nullptr;
    DailyRewardUnit* _units[DailyRewardUnit::kDays] = {};
    bool _received = false;
};
