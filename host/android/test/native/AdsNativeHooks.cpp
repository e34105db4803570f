// Test hooks of the JVM ad test: natives of org.orvane.jvmtest.AdsHooks that run the game's ad library
// inside the loaded native library, on the thread the test treats as the render thread.
#include <jni.h>

#include <string>

#include "Ads/AdsGroupController.h"
#include "Frame/GameUtils.h"
#include "HookRecord.h"
#include "Platform/jni/JniHelper.h"
#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"

namespace {
hooks::RecordedLines g_outcomes;
using hooks::text;
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_AdsHooks_prepare(JNIEnv* env, jclass, jstring resources,
                                                                jstring dataDir) {
    auto* files = e2d::FileUtils::getInstance();
    files->setResourceRoot(text(env, resources));
    files->setWritablePath(text(env, dataDir));
    DataCoder::destroyInstance();
    GameIOTools::destoryInstance();
}

// One frame of the game: the main-thread queue, which carries the host's reports to the ad library.
JNIEXPORT void JNICALL Java_org_orvane_jvmtest_AdsHooks_frame(JNIEnv*, jclass) {
    if (GameUtils* utils = GameUtils::peekInstance()) utils->pumpMainThread();
}

JNIEXPORT jboolean JNICALL Java_org_orvane_jvmtest_AdsHooks_isSceneReady(JNIEnv* env, jclass, jstring scene) {
    return AdsGroupController::getInstance()->isAdsSceneReady(text(env, scene), 0) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_AdsHooks_loadScene(JNIEnv* env, jclass, jstring scene) {
    AdsGroupController::getInstance()->loadAdsScene(text(env, scene), true);
}

// Shows the scene's video the way the video prompt does; its outcome goes to takeOutcomes.
JNIEXPORT void JNICALL Java_org_orvane_jvmtest_AdsHooks_showScene(JNIEnv* env, jclass, jstring scene) {
    const std::string name = text(env, scene);
    AdsGroupController::getInstance()->showAdsScene(name, "jvm", [name](AdsUnit* unit, bool rewarded) {
        g_outcomes.add(name + " " + (unit ? std::to_string(unit->getInstanceID()) : "nothing") + " " +
                       (rewarded ? "rewarded" : "not rewarded"));
    });
}

JNIEXPORT jobjectArray JNICALL Java_org_orvane_jvmtest_AdsHooks_takeOutcomes(JNIEnv* env, jclass) {
    return g_outcomes.take(env);
}

JNIEXPORT jstring JNICALL Java_org_orvane_jvmtest_AdsHooks_describe(JNIEnv* env, jclass) {
    std::string all;
    for (const std::string& line : AdsGroupController::getInstance()->describeState())
        all += line + "\n";
    return JniHelper::newStringUTF8(env, all);
}

// Stops the loading threads before the VM ends.
JNIEXPORT void JNICALL Java_org_orvane_jvmtest_AdsHooks_shutdown(JNIEnv*, jclass) {
    AdsGroupController::destroyInstance();
}

}  // extern "C"
