#pragma once
// Sound effects by name, played by the host's effect player.
//
// getEffectByName resolves "Audio/Effect/<name>" (.mp3, .m4a, .wav, .ogg, a data-root copy first),
// asks the host for the sound once and caches it under the name for the rest of the process. An
// effect plays once (that play cannot be stopped) or runs one loop at a time. A copy shares the
// sound but has its own loop, and keeps its source alive. A name without a file, or a host without
// an effect player, still gives an effect object; it is silent. Main thread only.

#include <memory>
#include <string>

#include "engine/base/Ref.h"

class AudioHostEffect;

class AudioEffect : public e2d::Ref {
  public:
    // The cached effect of that name, made on first use; nullptr for an empty name.
    static AudioEffect* getEffectByName(const std::string& name);
    // A new, autoreleased effect for the file at path (not cached).
    static AudioEffect* create(const std::string& path);
    static void removeEffect(const std::string& name);
    // Drops every cached effect that nothing but the cache holds.
    static void clearUnusedEffects();
    static void clearEffects();
    static size_t cachedEffectCount();

    // The first of path + ".mp3", ".m4a", ".wav", ".ogg" that resolves, or "".
    static std::string getPreloadPath(const std::string& pathWithoutExtension);

    static void setGlobalVolume(float volume);
    static void pauseAllEffects();
    static void resumeAllEffects();

    ~AudioEffect() override;

    // An autoreleased effect sharing this sound, with a loop of its own.
    virtual AudioEffect* copyEffect();
    virtual void playEffect();
    virtual void loopEffect();
    virtual void stopEffect();

  protected:
    AudioEffect() = default;
    void setCopyTarget(AudioEffect* source);
    AudioEffect* getCopyTarget() const { return _copyTarget; }

  private:
    AudioEffect* _copyTarget = nullptr;
};

// The effect over the host's effect player.
class AudioEffectAndroid : public AudioEffect {
  public:
    ~AudioEffectAndroid() override;

    AudioEffect* copyEffect() override;
    void playEffect() override;
    void loopEffect() override;
    void stopEffect() override;

    int getEffectId() const { return _effectId; }
    int getLoopStreamId() const { return _loopStreamId; }

  private:
    friend class AudioEffect;
    AudioEffectAndroid() = default;
    bool init(const std::string& path);
    bool initCopy(AudioEffectAndroid* source);

    // The player that made the sound frees it, even if another was installed since.
    std::shared_ptr<AudioHostEffect> _host;
    int _effectId = -1;
    int _loopStreamId = -1;
};
