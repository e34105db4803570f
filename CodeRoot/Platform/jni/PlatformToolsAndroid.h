#pragma once
// Conversions between native texts and maps and their Java counterparts, for the JNI host classes.
// Every function needs a thread attached to the Java VM (JniHelper::getEnv()).

#include <jni.h>

#include <map>
#include <memory>
#include <string>

class PlatformToolsAndroid {
  public:
    // A new local java/util/HashMap holding new Java strings for every entry, put in the map's key
    // order; nullptr when the VM is out of memory. The caller deletes the local reference.
    static jobject getEventMap(JNIEnv* env, const std::map<std::string, std::string>& map);
    // A zero-terminated UTF-8 copy of the Java string, or nullptr for a null or empty string (the
    // callers' cue to use their fallback). The copy frees itself.
    static std::unique_ptr<char[]> getCString(JNIEnv* env, jstring javaString);
};
