#pragma once
// The host bridge over JNI: static methods of the host activity class, looked up
// by name and signature on every call.
#include <jni.h>

#include <string>

#include "game/platform/HostBridge.h"

namespace jnihost {

// The name Java sees a native thread under once the bridge has attached it.
inline constexpr const char* kAttachedThreadName = "crateloft native";

class JniBridge : public game::HostBridge {
 public:
  // `hostClass` is a global reference the bridge takes over (it may be null: the
  // class is then looked up by name on each call).
  JniBridge(JavaVM* vm, jclass hostClass, std::string hostClassPath);
  ~JniBridge() override;

  void callVoid(const std::string& method, const std::string& signature,
                const std::vector<game::HostArg>& args) override;
  bool callBool(const std::string& method, const std::string& signature) override;
  int32_t callInt(const std::string& method, const std::string& signature,
                  int32_t ifMissing) override;

 private:
  JNIEnv* env();
  // The class and method, or false (with no exception left pending).
  bool find(JNIEnv* e, const std::string& method, const std::string& signature, jclass& cls,
            jmethodID& id);

  JavaVM* vm_;
  jclass hostClass_;
  std::string hostClassPath_;
};

// A Java string from UTF-8 text (invalid bytes become U+FFFD).
jstring newJavaString(JNIEnv* env, const std::string& utf8);

}  // namespace jnihost
