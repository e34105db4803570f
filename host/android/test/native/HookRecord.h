#pragma once
// What the JVM test hooks share: lines recorded on any thread and handed to Java all at once, and
// Java strings read as UTF-8.
#include <jni.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/jni/JniHelper.h"
#include "Storage/DataCoder.h"

namespace hooks {

class RecordedLines {
  public:
    void add(std::string line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(std::move(line));
    }
    // Every line recorded so far, as a new String[]; the record starts again empty.
    jobjectArray take(JNIEnv* env) {
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            lines.swap(_lines);
        }
        jclass stringClass = env->FindClass("java/lang/String");
        jobjectArray out = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
        for (size_t i = 0; i < lines.size(); ++i) {
            jstring s = JniHelper::newStringUTF8(env, lines[i]);
            env->SetObjectArrayElement(out, jsize(i), s);
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(stringClass);
        return out;
    }

  private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

inline std::string text(JNIEnv* env, jstring s) {
    return DataCoder::convertJavaStrToCStr(env, s);
}

}  // namespace hooks
