// What the host activity calls: the library's load hook, the start-up hook that
// creates the application, and the two callbacks of the host's services.
#include "hosts/jni/NativeMethods.h"

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/ApplicationFactory.h"
#include "game/platform/HostBridge.h"
#include "game/platform/HostServices.h"
#include "hosts/jni/JniBridge.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

#define CRATELOFT_JOIN2(a, b) a##_##b
#define CRATELOFT_JOIN(a, b) CRATELOFT_JOIN2(a, b)
#define CRATELOFT_NATIVE(name) CRATELOFT_JOIN(CRATELOFT_JNI_PREFIX, name)

namespace {

JavaVM* javaVm = nullptr;

// The one application of the process, from the start-up hook until the frame
// loop takes it. The hook runs on the activity's thread, the loop on SDL's.
std::mutex applicationMutex;
std::unique_ptr<eng::Application>& application() {
  static std::unique_ptr<eng::Application> owner;
  return owner;
}

void debugLine(const char* message) {
#ifdef __ANDROID__
  __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", message);
#else
  eng::logLine("main", message);
#endif
}

// The host class as the loading thread sees it (on Android only the class
// loader of the library's caller knows it), kept as a global reference.
jclass hostClassRef(JNIEnv* env) {
  jclass local = env->FindClass(CRATELOFT_HOST_CLASS);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  if (!local) return nullptr;
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// The class of the native method's caller: the class itself for a static
// native method, the activity's class for an instance one.
jclass callerClass(JNIEnv* env, jobject caller) {
  if (!caller) return nullptr;
  jclass classClass = env->FindClass("java/lang/Class");
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (classClass && env->IsInstanceOf(caller, classClass)) return static_cast<jclass>(caller);
  return env->GetObjectClass(caller);
}

void installBridge(JNIEnv* env, jclass known) {
  jclass cls = known ? static_cast<jclass>(env->NewGlobalRef(known)) : hostClassRef(env);
  game::setHostBridge(std::make_unique<jnihost::JniBridge>(javaVm, cls, CRATELOFT_HOST_CLASS));
  // Links (the store page of the more-apps button) go to the host, which opens
  // them with an intent; the desktop opener is no use there.
  eng::setLinkOpener([](const std::string& url) {
    game::hostBridge().callVoid("openLink", "(Ljava/lang/String;)V", {url});
    return true;
  });
}

}  // namespace

namespace jnihost {

void sendLogTo(LogWriter writer, int priority) {
  eng::setLogSink([writer, priority](const std::string& tag, const std::string& message) {
    writer(priority, tag.c_str(), message.c_str());
  });
}

std::unique_ptr<eng::Application> takeApplication() {
  std::lock_guard<std::mutex> lock(applicationMutex);
  auto& owner = application();
  if (!owner) owner = game::makeApplication();  // a host that never ran the hook
  return std::move(owner);
}

}  // namespace jnihost

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
#ifdef __ANDROID__
  // The log lines of the game and of its host (a start-up that fails among
  // them) are warnings: things gone wrong that the player cannot see.
  jnihost::sendLogTo(__android_log_write, ANDROID_LOG_WARN);
#endif
  javaVm = vm;
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  installBridge(env, nullptr);
  return JNI_VERSION_1_6;
}

// The host may declare these natives static or not; the second argument is then
// its class or the activity.
JNIEXPORT void JNICALL CRATELOFT_NATIVE(nativeInit)(JNIEnv* env, jobject caller) {
  debugLine("native start-up: creating the application");
  if (javaVm == nullptr) env->GetJavaVM(&javaVm);
  installBridge(env, callerClass(env, caller));  // the host class, through whoever called
  std::lock_guard<std::mutex> lock(applicationMutex);
  auto& owner = application();
  owner.reset();  // one application at a time: the old one goes first
  owner = game::makeApplication();
}

JNIEXPORT void JNICALL CRATELOFT_NATIVE(rewardPlayerAndroid)(JNIEnv* /*env*/, jobject /*caller*/) {
  rewardPlayerAndroid();
}

JNIEXPORT void JNICALL CRATELOFT_NATIVE(callCppCallback)(JNIEnv* /*env*/, jobject /*caller*/) {
  callCppCallback();
}

}  // extern "C"
