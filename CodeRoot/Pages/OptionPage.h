#pragma once
// The settings: the sound and music switches, which set the effects' and the music's global volume
// and are kept for the next start, and the rating button whose gold is given once.

#include "Pages/PageBase.h"

class ItemButtonLightScale;
class ShiningSprite;
class SmartLabel;

class OptionPage : public PageBase {
  public:
    static constexpr int64_t kRateGold = 20000;

    static OptionPage* create();

    bool init() override;
    void updateBtnState();
    void changeVolumeState();
    void changeMusicState();
    // Opens the store's rating page; the first time ever it also gives 20000 gold.
    void goComment();

    // The switches, both on until the player changes them; the last choice is kept.
    static bool isSoundOn();
    static bool isMusicOn();
    // Reads the kept switches (on the first call) and applies their volumes; the play scene calls it
    // when it starts.
    static void applySwitches();

    ShiningSprite* getSoundIcon() const { return _soundIcon; }
    ShiningSprite* getMusicIcon() const { return _musicIcon; }
    ItemButtonLightScale* getRateButton() const { return _rateButton; }
    SmartLabel* getRateGoldLabel() const { return _rateGold; }
    ShiningSprite* getRateCoin() const { return _rateCoin; }
    ShiningSprite* getRateIcon() const { return _rateIcon; }

    // Forgets the switches read, so that the next use reads them again (tests).
    static void resetSwitches();

  private:
    static void loadSwitches();
    static void saveSwitches();

    ShiningSprite* _soundIcon = nullptr;
    ShiningSprite* _musicIcon = nullptr;
    ItemButtonLightScale* _rateButton = nullptr;
    SmartLabel* _rateGold = nullptr;
    ShiningSprite* _rateCoin = nullptr;
    ShiningSprite* _rateIcon = nullptr;

    static bool _sound_on;
    static bool _music_on;
    static bool _switches_loaded;
};
