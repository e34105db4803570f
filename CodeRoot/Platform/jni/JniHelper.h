#pragma once
// Calling Java from any native thread.
//
// The VM is set once, when Java loads the library. getEnv() gives the calling thread's JNIEnv and
// attaches a thread that is not attached yet; such a thread is detached again when it ends, so a
// native thread never calls Java unattached nor exits attached. Classes are found through the class
// loader that loaded the bridge class, so that threads started by native code see the host's classes
// too; classes and methods are looked up once and kept. A missing class or method is logged once and
// reported as absent, and every Java exception a call leaves behind is logged and cleared, so that a
// broken Java side makes calls do nothing instead of aborting the VM.

#include <jni.h>

#include <string>

class JniHelper {
  public:
    // From JNI_OnLoad, on the thread that loads the library.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching it when needed; nullptr without a VM.
    static JNIEnv* getEnv();

    // A global reference to the class (slashes as separators), or nullptr when it does not exist.
    static jclass findClass(JNIEnv* env, const char* className);

    struct Method {
        JNIEnv* env = nullptr;
        jclass classID = nullptr;
        jmethodID methodID = nullptr;
        explicit operator bool() const { return methodID != nullptr; }
    };
    // The static or instance method on the calling thread; false-y when the VM, class or method is missing.
    static Method getStaticMethodInfo(const char* className, const char* methodName, const char* signature);
    static Method getMethodInfo(const char* className, const char* methodName, const char* signature);

    // Logs and clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);

    // A new local Java string holding the UTF-8 text; malformed bytes become U+FFFD, embedded zeros
    // stay. nullptr only when the VM is out of memory.
    static jstring newStringUTF8(JNIEnv* env, const std::string& text);

    // Forgets the cached classes and methods (tests that load other classes).
    static void forgetClasses();
};

// Attaches the calling thread for its lifetime and detaches it when the scope ends, unless the
// thread was attached before. For native threads that call Java and then end.
class JniThreadScope {
  public:
    JniThreadScope();
    ~JniThreadScope();
    JniThreadScope(const JniThreadScope&) = delete;
    JniThreadScope& operator=(const JniThreadScope&) = delete;

    JNIEnv* env() const { return _env; }

  private:
    JNIEnv* _env = nullptr;
    bool _attachedHere = false;
};

// Deletes a local reference when the scope ends.
class JniLocal {
  public:
    JniLocal(JNIEnv* env, jobject object) : _env(env), _object(object) {}
    ~JniLocal() {
        if (_object) _env->DeleteLocalRef(_object);
    }
    JniLocal(const JniLocal&) = delete;
    JniLocal& operator=(const JniLocal&) = delete;

    jobject get() const { return _object; }

  private:
    JNIEnv* _env;
    jobject _object;
};
