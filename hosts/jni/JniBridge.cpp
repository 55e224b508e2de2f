#include "hosts/jni/JniBridge.h"

#include <pthread.h>

#include <vector>

namespace jnihost {

namespace {

// Forgets a Java exception so that the next JNI call is legal; the game goes on.
bool clearException(JNIEnv* e) {
  if (!e->ExceptionCheck()) return false;
  e->ExceptionClear();
  return true;
}

// The parameter types of a void method's JNI signature, one letter each ('L' for any object).
bool parameterTypes(const std::string& signature, std::string& types) {
  types.clear();
  if (signature.empty() || signature[0] != '(') return false;
  size_t i = 1;
  while (i < signature.size() && signature[i] != ')') {
    char c = signature[i];
    if (c == 'L') {
      size_t end = signature.find(';', i);
      if (end == std::string::npos) return false;
      if (signature.compare(i, end - i + 1, "Ljava/lang/String;") != 0) return false;
      types += 'L';
      i = end + 1;
    } else if (c == 'I') {
      types += 'I';
      ++i;
    } else {
      return false;  // the host bridge passes ints and strings only
    }
  }
  return signature.compare(i, std::string::npos, ")V") == 0;  // void methods only
}

// Local references made during a call are dropped when it ends, even on a
// native thread that never returns to Java.
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* e) : e_(e), pushed_(e->PushLocalFrame(16) == 0) {
    if (!pushed_) clearException(e);
  }
  ~LocalFrame() {
    if (pushed_) e_->PopLocalFrame(nullptr);
  }
  bool ok() const { return pushed_; }

 private:
  JNIEnv* e_;
  bool pushed_;
};

// Where AttachCurrentThread puts the thread's environment: the JDK's jni.h
// takes a void** there, Android's a JNIEnv**.
struct EnvSlot {
  JNIEnv** env;
  operator JNIEnv**() const { return env; }
  operator void**() const { return reinterpret_cast<void**>(env); }
};

// A native thread the bridge attached must detach before it ends (ART aborts
// the process otherwise): each one holds the VM under this key, whose
// destructor detaches it as the thread exits.
pthread_key_t detachKey;
pthread_once_t detachKeyMade = PTHREAD_ONCE_INIT;

void detachEndingThread(void* vm) {
  static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeDetachKey() {
  pthread_key_create(&detachKey, detachEndingThread);
}

}  // namespace

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
  // NewStringUTF wants modified UTF-8, which differs for characters outside the
  // basic plane and rejects malformed bytes; going through UTF-16 avoids both.
  std::vector<jchar> units;
  units.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    uint32_t code = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if (c >= 0xC2 && c <= 0xF4) {
      size_t need = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
      uint32_t value = c & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
      size_t k = 1;
      for (; k <= need && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) {
        value = (value << 6) | (s[i + k] & 0x3F);
      }
      bool complete = k == need + 1;
      bool shortest = (need == 1) || (need == 2 && value >= 0x800) ||
                      (need == 3 && value >= 0x10000 && value <= 0x10FFFF);
      bool surrogate = value >= 0xD800 && value <= 0xDFFF;
      if (complete && shortest && !surrogate) {
        code = value;
        length = need + 1;
      } else {
        length = k;  // skip the broken sequence as one replacement
      }
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(code));
    }
    i += length;
  }
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

JniBridge::JniBridge(JavaVM* vm, jclass hostClass, std::string hostClassPath)
    : vm_(vm), hostClass_(hostClass), hostClassPath_(std::move(hostClassPath)) {}

JniBridge::~JniBridge() {
  if (!hostClass_) return;
  JNIEnv* e = nullptr;
  if (vm_ && vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) {
    e->DeleteGlobalRef(hostClass_);
  }
}

JNIEnv* JniBridge::env() {
  if (!vm_) return nullptr;
  JNIEnv* e = nullptr;
  jint got = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  if (got == JNI_EDETACHED) {
    // A thread Java does not know yet: attached until it ends.
    pthread_once(&detachKeyMade, makeDetachKey);
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(kAttachedThreadName), nullptr};
    if (vm_->AttachCurrentThread(EnvSlot{&e}, &args) != JNI_OK) return nullptr;
    if (pthread_setspecific(detachKey, vm_) != 0) {
      vm_->DetachCurrentThread();  // it could never detach itself
      return nullptr;
    }
  } else if (got != JNI_OK) {
    return nullptr;
  }
  return e;
}

bool JniBridge::find(JNIEnv* e, const std::string& method, const std::string& signature,
                     jclass& cls, jmethodID& id) {
  cls = hostClass_;
  if (!cls) {
    cls = e->FindClass(hostClassPath_.c_str());
    if (clearException(e) || !cls) return false;
    hostClass_ = static_cast<jclass>(e->NewGlobalRef(cls));
  }
  id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
  // A host without the method: nothing is called.
  return !clearException(e) && id;
}

void JniBridge::callVoid(const std::string& method, const std::string& signature,
                         const std::vector<game::HostArg>& args) {
  JNIEnv* e = env();
  if (!e) return;
  std::string types;
  if (!parameterTypes(signature, types) || types.size() != args.size()) return;
  LocalFrame frame(e);
  if (!frame.ok()) return;
  jclass cls;
  jmethodID id;
  if (!find(e, method, signature, cls, id)) return;

  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (types[i] == 'I') {
      const int32_t* v = std::get_if<int32_t>(&args[i]);
      if (!v) return;
      values[i].i = *v;
    } else {
      const std::string* v = std::get_if<std::string>(&args[i]);
      if (!v) return;
      values[i].l = newJavaString(e, *v);
      if (clearException(e) || !values[i].l) return;
    }
  }
  e->CallStaticVoidMethodA(cls, id, values.data());
  clearException(e);
}

bool JniBridge::callBool(const std::string& method, const std::string& signature) {
  JNIEnv* e = env();
  if (!e || signature != "()Z") return false;
  LocalFrame frame(e);
  jclass cls;
  jmethodID id;
  if (!frame.ok() || !find(e, method, signature, cls, id)) return false;
  jboolean answer = e->CallStaticBooleanMethod(cls, id);
  if (clearException(e)) return false;
  return answer == JNI_TRUE;
}

int32_t JniBridge::callInt(const std::string& method, const std::string& signature,
                           int32_t ifMissing) {
  JNIEnv* e = env();
  if (!e || signature != "()I") return ifMissing;
  LocalFrame frame(e);
  jclass cls;
  jmethodID id;
  if (!frame.ok() || !find(e, method, signature, cls, id)) return ifMissing;
  jint answer = e->CallStaticIntMethod(cls, id);
  if (clearException(e)) return ifMissing;
  return answer;
}

}  // namespace jnihost
