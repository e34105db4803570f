/*
 * Holds the VM pointer and one cache, guarded by a mutex, through which native threads reach Java
 * classes and methods. setJavaVM has to come first: until it has stored the VM, getEnv gives
 * nothing, and it also prepares the class loader and the string constructor that later calls use.
 * A method lookup goes from getEnv through findClass to the method cache, where misses are kept
 * like hits. Threads attached by getEnv are detached through a pthread key, while a JniThreadScope
 * undoes its own attachment.
 */
#include "Platform/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
// The stored value serves only as a mark: pthread runs the destructor at thread end just for
// threads whose value is not null.
pthread_key_t g_detachKey;
std::once_flag g_keyOnce;

// The bridge class is loaded by the host's class loader; other threads look classes up through it.
constexpr const char* kAnchorClass = "com/veltutils/lib/PlatformBridge";

struct Cache {
    // Guards all fields below. It is not recursive, so code that holds it must not call findClass,
    // newStringUTF8 or another method that locks it.
    std::mutex mutex;
    jobject loader = nullptr;  // global reference, or nullptr to use FindClass
    jmethodID loadClass = nullptr;
    std::unordered_map<std::string, jclass> classes;     // nullptr: known to be missing
    std::unordered_map<std::string, jmethodID> methods;  // nullptr: known to be missing
    jclass stringClass = nullptr;
    jmethodID stringFromBytes = nullptr;
    jstring utf8Name = nullptr;
};

Cache& cache() {
    static Cache c;
    return c;
}

void detachAtThreadEnd(void*) {
    if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
}

// Android's jni.h declares the first parameter as JNIEnv**, the JDK's as void**.
jint attach(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// ClassLoader.loadClass wants dots where FindClass wants slashes: "java/util/HashMap" becomes
// "java.util.HashMap".
std::string dotted(const char* className) {
    std::string name(className);
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

// Call with the cache's mutex held. The host's loader is asked first and FindClass second, and the
// result is a global reference or nullptr.
jclass lookUpClass(JNIEnv* env, Cache& c, const char* className) {
    jclass found = nullptr;
    if (c.loader && c.loadClass) {
        jstring name = env->NewStringUTF(dotted(className).c_str());
        if (name) {
            found = static_cast<jclass>(env->CallObjectMethod(c.loader, c.loadClass, name));
            env->DeleteLocalRef(name);
        }
        // loadClass reports a missing class by throwing. The exception has to go before FindClass,
        // since most JNI calls are not allowed while one is pending.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            found = nullptr;
        }
    }
    if (!found) {
        found = env->FindClass(className);
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            found = nullptr;
        }
    }
    if (!found) return nullptr;
    // A local reference is valid only on this thread and for a limited time; the global one can be
    // cached and used by every thread.
    auto global = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    return global;
}

// On failure the result may already hold the environment and the class, so only methodID tells
// whether the method can be called.
JniHelper::Method methodInfo(const char* className, const char* methodName, const char* signature,
                             bool isStatic) {
    JniHelper::Method m;
    m.env = JniHelper::getEnv();
    if (!m.env) return m;
    m.classID = JniHelper::findClass(m.env, className);
    if (!m.classID) return m;
    // The prefix keeps static and instance lookups of the same name apart, and the signature
    // separates overloads, as in "i:java/util/HashMap.size()I".
    std::string key = std::string(isStatic ? "s:" : "i:") + className + "." + methodName + signature;
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.methods.find(key);
        if (it != c.methods.end()) {
            m.methodID = it->second;
            return m;
        }
    }
    jmethodID id = isStatic ? m.env->GetStaticMethodID(m.classID, methodName, signature)
                            : m.env->GetMethodID(m.classID, methodName, signature);
    if (m.env->ExceptionCheck()) {
        m.env->ExceptionClear();
        id = nullptr;
    }
    if (!id) e2d::logWarning("jni: no method %s.%s%s", className, methodName, signature);
    std::lock_guard<std::mutex> lock(c.mutex);
    // The mutex was free during the lookup, so another thread may have stored the same key
    // meanwhile; emplace then keeps that entry, and both threads have the same method.
    c.methods.emplace(key, id);
    m.methodID = id;
    return m;
}
}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key must exist before getEnv below, which stores a value under it when it attaches the
    // thread. call_once keeps a repeated call from making a second key.
    std::call_once(g_keyOnce, [] { pthread_key_create(&g_detachKey, &detachAtThreadEnd); });
    g_vm = vm;
    JNIEnv* env = getEnv();
    if (!env) return;
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Works because the thread that loads the library resolves classes through the host's loader;
    // a thread started by native code would not find this class by FindClass.
    jclass anchor = env->FindClass(kAnchorClass);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        anchor = nullptr;
    }
    // Without the bridge class the loader stays null and lookUpClass relies on FindClass alone.
    if (anchor) {
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = env->CallObjectMethod(anchor, getLoader);
        if (!env->ExceptionCheck() && loader) {
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            c.loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            c.loader = env->NewGlobalRef(loader);
            env->DeleteLocalRef(loaderClass);
        }
        env->ExceptionClear();
        if (loader) env->DeleteLocalRef(loader);
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(anchor);
    }
    // Prepared whether or not the bridge class was found, since newStringUTF8 needs these three
    // for text that is not ASCII.
    jclass stringClass = env->FindClass("java/lang/String");
    c.stringClass = static_cast<jclass>(env->NewGlobalRef(stringClass));
    c.stringFromBytes = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
    env->DeleteLocalRef(stringClass);
    jstring utf8 = env->NewStringUTF("UTF-8");
    c.utf8Name = static_cast<jstring>(env->NewGlobalRef(utf8));
    env->DeleteLocalRef(utf8);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; any other status, such as an unsupported
    // JNI version, ends in nullptr.
    if (status != JNI_EDETACHED || attach(vm, &env) != JNI_OK) {
        e2d::logError("jni: cannot attach a thread to the Java VM");
        return nullptr;
    }
    // Detached again when the thread ends.
    pthread_setspecific(g_detachKey, env);
    return env;
}

// The mutex is held through the lookup, so threads asking at once cause one lookup and one log
// line. The cache owns the returned reference: callers must not delete it.
jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.classes.find(className);
    if (it != c.classes.end()) return it->second;
    jclass found = lookUpClass(env, c, className);
    if (!found) e2d::logWarning("jni: no class %s", className);
    c.classes.emplace(className, found);
    return found;
}

JniHelper::Method JniHelper::getStaticMethodInfo(const char* className, const char* methodName,
                                                 const char* signature) {
    return methodInfo(className, methodName, signature, true);
}

JniHelper::Method JniHelper::getMethodInfo(const char* className, const char* methodName,
                                           const char* signature) {
    return methodInfo(className, methodName, signature, false);
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the exception is described, because FindClass and toString below must not run
    // with one pending.
    env->ExceptionClear();
    std::string text = "an exception";
    if (thrown) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        auto described = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // toString can throw too; the log then falls back to "an exception".
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (described) {
            if (const char* chars = env->GetStringUTFChars(described, nullptr)) {
                text = chars;
                env->ReleaseStringUTFChars(described, chars);
            }
            env->DeleteLocalRef(described);
        }
        if (throwable) env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    e2d::logWarning("jni: Java threw %s", text.c_str());
    return true;
}

jstring JniHelper::newStringUTF8(JNIEnv* env, const std::string& text) {
    // Plain ASCII is the same in JNI's modified UTF-8, and far cheaper.
    bool ascii = true;
    for (unsigned char ch : text) {
        // NewStringUTF stops at the first zero, so "a", zero, "b" would arrive as "a". Bytes from
        // 0x80 up may not be valid modified UTF-8.
        if (ch == 0 || ch >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return env->NewStringUTF(text.c_str());
    Cache& c = cache();
    jclass stringClass;
    jmethodID fromBytes;
    jstring utf8;
    {
        // The handles are copied out so that the mutex is free again before Java code runs.
        std::lock_guard<std::mutex> lock(c.mutex);
        stringClass = c.stringClass;
        fromBytes = c.stringFromBytes;
        utf8 = c.utf8Name;
    }
    // Before setJavaVM has prepared the constructor, such text becomes an empty string instead of
    // nullptr.
    if (!stringClass || !fromBytes || !utf8) return env->NewStringUTF("");
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (!bytes) {
        clearException(env);
        return nullptr;
    }
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    auto result = static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes, utf8));
    env->DeleteLocalRef(bytes);
    if (clearException(env)) return nullptr;
    return result;
}

// Class references handed out earlier are invalid afterwards, so no caller may still hold one. The
// loader and the string constructor stay, and later lookups fill the cache again.
void JniHelper::forgetClasses() {
    JNIEnv* env = getEnv();
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto& entry : c.classes) {
        if (entry.second && env) env->DeleteGlobalRef(entry.second);
    }
    c.classes.clear();
    c.methods.clear();
}

// Without a VM, or when attaching fails, env() stays null and has to be tested.
JniThreadScope::JniThreadScope() {
    JavaVM* vm = g_vm.load();
    if (!vm) return;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&_env), JNI_VERSION_1_6);
    if (status == JNI_OK) return;
    _env = nullptr;
    if (status == JNI_EDETACHED && attach(vm, &_env) == JNI_OK) {
        // Set only when this scope did the attaching, so an inner scope on the same thread leaves
        // the outer one attached. getEnv inside the scope finds the thread attached and does not
        // mark it for a second detach.
        _attachedHere = true;
    } else {
        _env = nullptr;
        e2d::logError("jni: cannot attach a thread to the Java VM");
    }
}

JniThreadScope::~JniThreadScope() {
    if (_attachedHere) {
        if (JavaVM* vm = g_vm.load()) vm->DetachCurrentThread();
    }
}
