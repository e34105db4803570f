// Java strings and maps to and from native ones.
#include <cstring>

#include "Platform/jni/JniHelper.h"
#include "Platform/jni/PlatformToolsAndroid.h"
#include "Storage/DataCoder.h"

namespace {
// String.getBytes(String) and the name "utf-8", looked up once.
struct GetBytes {
    jmethodID method = nullptr;
    jstring charset = nullptr;  // global reference
};

// A step that fails leaves its field null, so the caller has to test both fields before use.
GetBytes lookUpGetBytes(JNIEnv* env) {
    GetBytes g;
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass) {
        g.method = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
        env->DeleteLocalRef(stringClass);
    }
    jstring name = env->NewStringUTF("utf-8");
    if (name) {
        g.charset = static_cast<jstring>(env->NewGlobalRef(name));
        env->DeleteLocalRef(name);
    }
    JniHelper::clearException(env);
    return g;
}
}  // namespace

// A null environment or string gives an empty text, and so does a failed conversion; the caller
// cannot tell these from an empty Java string.
std::string DataCoder::convertJavaStrToCStr(JNIEnv* env, jstring javaString) {
    if (!env || !javaString) return {};
    // Text of plain ASCII reads the same in JNI's modified UTF-8 and is copied straight; anything else
    // goes through getBytes("utf-8"), since modified UTF-8 differs from UTF-8 for zeros and for
    // characters outside the basic plane.
    jsize units = env->GetStringLength(javaString);
    jsize modified = env->GetStringUTFLength(javaString);
    // Modified UTF-8 spends one byte only on the characters 1 to 127, and two on a zero. Equal
    // counts therefore prove plain ASCII: "né" has 2 units but 3 bytes and takes the longer way.
    if (modified == units) {
        std::string text(static_cast<size_t>(units), '\0');
        if (units > 0) env->GetStringUTFRegion(javaString, 0, units, text.data());
        return text;
    }
    // Looked up at the first text that is not ASCII. A failed lookup is kept as well, and such
    // texts then come out empty.
    static const GetBytes getBytes = lookUpGetBytes(env);
    if (!getBytes.method || !getBytes.charset) return {};
    auto bytes =
        static_cast<jbyteArray>(env->CallObjectMethod(javaString, getBytes.method, getBytes.charset));
    if (JniHelper::clearException(env) || !bytes) return {};
    jsize length = env->GetArrayLength(bytes);
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
    // A native thread that stays attached does not return to Java, which would free its local
    // references, so each one is released by hand.
    env->DeleteLocalRef(bytes);
    return text;
}

std::string DataCoder::convertJavaStrToCStr(jstring javaString) {
    return convertJavaStrToCStr(JniHelper::getEnv(), javaString);
}

// Gives nullptr for an empty text as well as for a null string, so callers must test the result
// before reading it. The copy includes the terminating zero and belongs to the caller.
std::unique_ptr<char[]> PlatformToolsAndroid::getCString(JNIEnv* env, jstring javaString) {
    std::string text = DataCoder::convertJavaStrToCStr(env, javaString);
    if (text.empty()) return nullptr;
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Returns a new local reference that the caller has to release, or nullptr when the map cannot be
// made. The class reference belongs to JniHelper's cache and must not be deleted here.
jobject PlatformToolsAndroid::getEventMap(JNIEnv* env, const std::map<std::string, std::string>& map) {
    jclass mapClass = JniHelper::findClass(env, "java/util/HashMap");
    if (!mapClass) return nullptr;
    jmethodID construct = env->GetMethodID(mapClass, "<init>", "()V");
    jmethodID put =
        env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    if (!construct || !put) {
        JniHelper::clearException(env);
        return nullptr;
    }
    jobject result = env->NewObject(mapClass, construct);
    if (JniHelper::clearException(env) || !result) return nullptr;
    for (const auto& [key, value] : map) {
        jstring k = JniHelper::newStringUTF8(env, key);
        jstring v = JniHelper::newStringUTF8(env, value);
        // An entry whose key or value could not be converted is left out and the rest still go in.
        if (k && v) {
            // put returns the value it replaced as a further local reference, or null for a new
            // key.
            jobject previous = env->CallObjectMethod(result, put, k, v);
            if (previous) env->DeleteLocalRef(previous);
            JniHelper::clearException(env);
        }
        // Released in every round, so that a large map does not fill the VM's table of local
        // references.
        if (k) env->DeleteLocalRef(k);
        if (v) env->DeleteLocalRef(v);
    }
    return result;
}
