// The native library's entry points for the host's Java side: JNI_OnLoad, the platform bridge's
// natives and the ad controller's initNative. Java strings arrive as UTF-8 copies; a C++ exception
// never crosses into the VM (it is logged and the call answers its fallback).
#include <jni.h>

#include <exception>
#include <string>

#include "Platform/PlatformBridge.h"
#include "Platform/jni/JniHelper.h"
#include "Platform/jni/JniHostServices.h"
#include "Storage/DataCoder.h"
#include "engine/base/Log.h"

namespace {
// Result is deduced from the fallback alone, so the fallback's type fixes what the native returns
// and fn's answer is converted to it. There is no form for void: natives without an answer pass 0
// and return 0 from their lambda.
template <class Fn, class Result>
Result guarded(const char* entry, Result fallback, Fn&& fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        e2d::logError("bridge: %s failed: %s", entry, e.what());
    } catch (...) {
        // Reached for thrown values not derived from std::exception, which carry no text to log.
        e2d::logError("bridge: %s failed", entry);
    }
    return fallback;
}
}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // The VM is stored before install() runs, so it is already there for whatever the services do
    // with JniHelper.
    JniHelper::setJavaVM(vm);
    JniHostServices::install();
    return JNI_VERSION_1_6;
}

// The exported name spells out the Java package, class and method, which is how the VM finds it,
// so both sides must be renamed together. The strings are converted inside the lambda, so a
// conversion that throws also answers 0, and Java cannot tell that from a callback's own 0.
JNIEXPORT jint JNICALL Java_com_veltutils_lib_PlatformBridge_getNativeInt(JNIEnv* env, jclass, jstring name,
                                                                          jint value, jstring text) {
    return guarded("getNativeInt", jint(0), [&] {
        return jint(PlatformBridge::getNativeInt(DataCoder::convertJavaStrToCStr(env, name), value,
                                                 DataCoder::convertJavaStrToCStr(env, text)));
    });
}

JNIEXPORT jboolean JNICALL Java_com_veltutils_lib_PlatformBridge_getNativeBool(JNIEnv* env, jclass,
                                                                               jstring name, jint value,
                                                                               jstring text) {
    return guarded("getNativeBool", jboolean(JNI_FALSE), [&] {
        bool answer = PlatformBridge::getNativeBool(DataCoder::convertJavaStrToCStr(env, name), value,
                                                    DataCoder::convertJavaStrToCStr(env, text));
        return jboolean(answer ? JNI_TRUE : JNI_FALSE);
    });
}

JNIEXPORT jstring JNICALL Java_com_veltutils_lib_PlatformBridge_getNativeString(JNIEnv* env, jclass,
                                                                                jstring name, jint value,
                                                                                jstring text) {
    // Only the C++ answer is computed under guarded. The fallback then takes the same path as a
    // real answer, through newStringUTF8, so a callback that throws does not by itself make Java
    // receive null.
    std::string answer = guarded("getNativeString", std::string(), [&] {
        return PlatformBridge::getNativeString(DataCoder::convertJavaStrToCStr(env, name), value,
                                               DataCoder::convertJavaStrToCStr(env, text));
    });
    return JniHelper::newStringUTF8(env, answer);
}

JNIEXPORT void JNICALL Java_com_veltutils_lib_PlatformBridge_callNativeVoid(JNIEnv* env, jclass, jstring name,
                                                                            jint value, jstring text) {
    guarded("callNativeVoid", 0, [&] {
        PlatformBridge::callNativeVoid(DataCoder::convertJavaStrToCStr(env, name), value,
                                       DataCoder::convertJavaStrToCStr(env, text));
        return 0;
    });
}

JNIEXPORT void JNICALL Java_com_veltutils_lib_PlatformBridge_queryNativeEvent(JNIEnv*, jclass) {
    guarded("queryNativeEvent", 0, [] {
        PlatformBridge::queryNativeEvent();
        return 0;
    });
}

JNIEXPORT void JNICALL Java_com_veltutils_lib_ads_AdsGroupController_initNative(JNIEnv*, jclass) {
    // The initialiser is whatever was given to PlatformBridge::setAdsNativeInit. It runs on the
    // Java thread that makes this call.
    guarded("initNative", 0, [] {
        PlatformBridge::runAdsNativeInit();
        return 0;
    });
}

}  // extern "C"
