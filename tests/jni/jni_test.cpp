// Drives the JNI library from a real JVM. With the full host it is the game's own
// Java bridge class, with services that record every call; the partial host is
// an older stand-in that lacks or mistypes some methods. The test makes the
// game's host calls and the host's callbacks and reads what Java saw.
#include <gtest/gtest.h>
#include <jni.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/i18n/LocalizedString.h"
#include "game/platform/HostBridge.h"
#include "game/platform/HostServices.h"
#include "hosts/jni/JniBridge.h"
#include "hosts/jni/NativeMethods.h"

namespace {

JavaVM* vm = nullptr;
JNIEnv* env = nullptr;
jclass host = nullptr;  // the class that starts the game, records and takes the test's settings

void callJava(const char* method) {
  jmethodID id = env->GetStaticMethodID(host, method, "()V");
  ASSERT_NE(id, nullptr) << method;
  env->CallStaticVoidMethod(host, id);
  ASSERT_FALSE(env->ExceptionCheck()) << method;
}

// Every host call since the last time, one "name signature args" line each.
std::vector<std::string> takeCalls() {
  jmethodID id = env->GetStaticMethodID(host, "takeCalls", "()[B");
  auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(host, id));
  std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                          reinterpret_cast<jbyte*>(text.data()));
  env->DeleteLocalRef(bytes);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the Android frame loop does before each frame.
void deliverPending() {
  game::hostBridge().callVoid("deliverPendingCallbacks", "()V", {});
  ASSERT_FALSE(env->ExceptionCheck());
}

// The language code the bridge gives for a device locale (a BCP 47 tag).
std::string languageFor(const std::string& tag) {
  jmethodID id = env->GetStaticMethodID(host, "languageFor", "([B)[B");
  jbyteArray in = env->NewByteArray(static_cast<jsize>(tag.size()));
  env->SetByteArrayRegion(in, 0, static_cast<jsize>(tag.size()),
                          reinterpret_cast<const jbyte*>(tag.data()));
  auto out = static_cast<jbyteArray>(env->CallStaticObjectMethod(host, id, in));
  std::string code(static_cast<size_t>(env->GetArrayLength(out)), '\0');
  env->GetByteArrayRegion(out, 0, static_cast<jsize>(code.size()),
                          reinterpret_cast<jbyte*>(code.data()));
  env->DeleteLocalRef(in);
  env->DeleteLocalRef(out);
  return code;
}

std::string javaBytes(jbyteArray bytes) {
  std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                          reinterpret_cast<jbyte*>(text.data()));
  env->DeleteLocalRef(bytes);
  return text;
}

// How many live threads Java knows by this name.
int threadsNamed(const std::string& name) {
  jbyteArray in = env->NewByteArray(static_cast<jsize>(name.size()));
  env->SetByteArrayRegion(in, 0, static_cast<jsize>(name.size()),
                          reinterpret_cast<const jbyte*>(name.data()));
  jint n =
      env->CallStaticIntMethod(host, env->GetStaticMethodID(host, "threadsNamed", "([B)I"), in);
  env->DeleteLocalRef(in);
  return n;
}

// The name of the thread the last interstitial was asked for on.
std::string lastCaller() {
  return javaBytes(static_cast<jbyteArray>(
      env->CallStaticObjectMethod(host, env->GetStaticMethodID(host, "lastCaller", "()[B"))));
}

void setStaticBool(const char* field, bool value) {
  env->SetStaticBooleanField(host, env->GetStaticFieldID(host, field, "Z"), value);
}

struct LogCapture {
  std::vector<std::pair<std::string, std::string>> lines;
  LogCapture() {
    eng::setLogSink([this](const std::string& tag, const std::string& message) {
      lines.emplace_back(tag, message);
    });
  }
  ~LogCapture() { eng::setLogSink(nullptr); }
  size_t count(const std::string& tag) const {
    size_t n = 0;
    for (const auto& line : lines) n += line.first == tag;
    return n;
  }
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    takeCalls();
    GameSharing::localPlayerScore = -1;
    GameSharing::requestIsBeingProcessed = false;
    GameSharing::requestCallback = nullptr;
    game::setRewardHandler(nullptr);
  }
  void TearDown() override { EXPECT_FALSE(env->ExceptionCheck()); }
};

using FullHost = HostTest;
using PartialHost = HostTest;

TEST_F(FullHost, StartUpHookLogsAndReplacesTheApplication) {
  LogCapture log;
  callJava("start");
  ASSERT_EQ(log.count("main"), 1u);
  EXPECT_NE(eng::Application::current(), nullptr);
  callJava("start");
  EXPECT_EQ(log.count("main"), 2u);
  EXPECT_NE(eng::Application::current(), nullptr);
}

TEST_F(FullHost, TheFrameLoopTakesTheApplicationTheHookMade) {
  callJava("start");
  eng::Application* made = eng::Application::current();
  auto taken = jnihost::takeApplication();
  EXPECT_EQ(taken.get(), made);
  taken.reset();
  EXPECT_EQ(eng::Application::current(), nullptr);
  auto fresh = jnihost::takeApplication();  // the hook did not run again: a new one
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(eng::Application::current(), fresh.get());
}

TEST_F(FullHost, DeviceLocaleChoosesTheGamesStringFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"en-US", "en"},
      {"lt-LT", "lt"},
      {"de-AT", "de"},
      {"ru-RU", "ru"},
      {"pt-BR", "pt"},
      {"nb-NO", "no"},
      {"no-NO", "no"},
      {"ja-JP", "jp"},
      {"ko-KR", "ko"},
      {"zh-CN", "cn"},
      {"zh-Hans-HK", "cn"},
      {"zh-TW", "cn_traditional"},
      {"zh-HK", "cn_traditional"},
      {"zh-Hant", "cn_traditional"},
      {"sv-SE", "en"},
      {"und", "en"},
  };
  for (const auto& [tag, suffix] : cases) {
    const std::string code = languageFor(tag);
    EXPECT_EQ(i18n::languageSuffix(code), suffix) << tag << " gave " << code;
  }
}

TEST_F(FullHost, EachOperationReachesItsServiceWithItsArguments) {
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> expected;
  };
  const std::string text = "Aukcionas laukia \xe2\x80\x93 \xc4\x85\xc4\x8d \xf0\x9f\x8e\x81";
  const Case cases[] = {
      {"interstitial", adsHelper::showInterstitial, {"interstitial"}},
      {"banner on", adsHelper::setAdMobBannerVisible, {"banner true"}},
      {"banner off", adsHelper::setAdMobBannerHidden, {"banner false"}},
      {"rewarded", adsHelper::showRewardedAd, {"rewarded"}},
      {"policy", adsHelper::showPolicy, {"privacy policy"}},
      {"notify", [&] { LocalNotification::show(text, 3600, 2); }, {"notify " + text + "|3600|2"}},
      {"negative delay", [] { LocalNotification::show("", -5, 7); }, {"notify |-5|7"}},
      {"broken bytes",
       [] { LocalNotification::show("a\xff\xc4 b\xe2\x82", 1, 2); },
       {"notify a\xef\xbf\xbd\xef\xbf\xbd b\xef\xbf\xbd|1|2"}},
      {"cancel", [] { LocalNotification::cancel(2); }, {"cancel 2"}},
  };
  for (const auto& c : cases) {
    c.call();
    EXPECT_EQ(takeCalls(), c.expected) << c.what;
    EXPECT_FALSE(env->ExceptionCheck()) << c.what;
  }
}

TEST_F(FullHost, QueriesAnswerWhatTheServicesSay) {
  setStaticBool("rewardedReady", false);
  EXPECT_FALSE(adsHelper::isRewardedAdReady());
  setStaticBool("rewardedReady", true);
  EXPECT_TRUE(adsHelper::isRewardedAdReady());
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"rewarded ready?", "rewarded ready?"}));
}

TEST_F(FullHost, LeaderboardCallsNeedTheServiceAndNameTheirBoard) {
  setStaticBool("leaderboardSupported", false);
  GameSharing::SubmitScore(1234, 0);
  GameSharing::ShowLeaderboards(0);
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"leaderboard supported?", "leaderboard supported?"}));

  setStaticBool("leaderboardSupported", true);
  GameSharing::SubmitScore(1234, 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"leaderboard supported?", "submit 0 1234"}));
  GameSharing::ShowLeaderboards(3);
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"leaderboard supported?", "show leaderboard 3"}));
}

TEST_F(FullHost, StoreAndWebLinksGoToTheHostAndNothingElseDoes) {
  EXPECT_TRUE(eng::openUrl("market://search?q=pub:Crateloft"));
  eng::openUrl("https://www.crateloft.org/privacy");
  eng::openUrl("javascript:alert(1)");
  eng::openUrl("file:///data/data/org.crateloft/files/settings");
  eng::openUrl("https://example.org/a b");
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"open market://search?q=pub:Crateloft",
                                                   "open https://www.crateloft.org/privacy"}));
}

// A watched video reaches the game only on the game's thread, when the frame
// loop collects the host's callbacks.
TEST_F(FullHost, WatchedVideoWaitsForTheGameThread) {
  int rewards = 0;
  game::setRewardHandler([&] { ++rewards; });
  callJava("videoWatchedElsewhere");
  callJava("videoWatchedElsewhere");
  EXPECT_EQ(rewards, 0);
  deliverPending();
  EXPECT_EQ(rewards, 2);
  deliverPending();
  EXPECT_EQ(rewards, 2);
  game::setRewardHandler(nullptr);

  callJava("videoWatchedElsewhere");  // no handler: the reward is lost, nothing breaks
  deliverPending();
  EXPECT_EQ(rewards, 2);
}

// A thread of the game's own (neither Java's nor SDL's) that calls the host is
// attached for the call and detached when it ends: ART aborts the process when
// an attached thread exits without detaching.
TEST_F(FullHost, ANativeThreadThatCalledTheHostIsDetachedWhenItEnds) {
  const std::string name = jnihost::kAttachedThreadName;
  ASSERT_EQ(threadsNamed(name), 0);
  std::mutex m;
  std::condition_variable cv;
  bool called = false, mayEnd = false;
  std::thread worker([&] {
    adsHelper::showInterstitial();
    adsHelper::showInterstitial();  // the same attachment serves again
    std::unique_lock<std::mutex> lock(m);
    called = true;
    cv.notify_all();
    cv.wait(lock, [&] { return mayEnd; });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return called; });
  }
  EXPECT_EQ(lastCaller(), name);
  EXPECT_EQ(threadsNamed(name), 1);  // attached while it lives
  {
    std::lock_guard<std::mutex> lock(m);
    mayEnd = true;
  }
  cv.notify_all();
  worker.join();
  EXPECT_EQ(threadsNamed(name), 0);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"interstitial", "interstitial"}));
}

TEST_F(FullHost, ArrivedScoreIsCollectedAndRunsTheRequestOnTheGameThread) {
  GameSharing::requestIsBeingProcessed = true;
  int runs = 0;
  GameSharing::requestCallback = [&] { ++runs; };
  callJava("scoreArrivedElsewhere");
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(GameSharing::requestIsBeingProcessed);
  deliverPending();
  EXPECT_EQ(GameSharing::localPlayerScore, 777);
  EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
  EXPECT_EQ(runs, 1);
  GameSharing::requestCallback = nullptr;
}

TEST_F(PartialHost, MissingOrMistypedMethodsAreNotCalledAndQueriesAnswerFalse) {
  adsHelper::setAdMobBannerVisible();  // missing
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_FALSE(adsHelper::isRewardedAdReady());  // returns int on this host
  EXPECT_FALSE(env->ExceptionCheck());
  adsHelper::showRewardedAd();          // an instance method
  LocalNotification::show("x", 10, 2);  // other signature
  GameSharing::SubmitScore(50, 0);      // no isGPGSupported: nothing at all
  GameSharing::ShowLeaderboards(0);
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(takeCalls().empty());

  // The methods the host does have still work after all that.
  adsHelper::showInterstitial();
  LocalNotification::cancel(2);
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"showInterstitialAd ()V", "cancelLocalNotification (I)V 2"}));
}

TEST_F(PartialHost, AHostMethodThatThrowsLeavesNoPendingException) {
  adsHelper::showPolicy();
  EXPECT_FALSE(env->ExceptionCheck());
  adsHelper::showInterstitial();
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"showPrivacyPolicy ()V", "showInterstitialAd ()V"}));
}

TEST_F(PartialHost, ScoreCallbackWithoutCollectScoreStoresZero) {
  GameSharing::requestIsBeingProcessed = true;
  int runs = 0;
  GameSharing::requestCallback = [&] { ++runs; };
  callJava("scoreReady");
  EXPECT_EQ(GameSharing::localPlayerScore, 0);
  EXPECT_FALSE(GameSharing::requestIsBeingProcessed);
  EXPECT_EQ(runs, 1);
  GameSharing::requestCallback = nullptr;
}

TEST_F(PartialHost, StartUpFromAnInstanceAndRewardStillWork) {
  LogCapture log;
  callJava("start");
  EXPECT_EQ(log.count("main"), 1u);
  EXPECT_NE(eng::Application::current(), nullptr);
  adsHelper::showInterstitial();  // through the bridge the start-up installed
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"showInterstitialAd ()V"});
  int rewards = 0;
  game::setRewardHandler([&] { ++rewards; });
  callJava("videoWatched");
  EXPECT_EQ(rewards, 1);
  game::setRewardHandler(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string variant = "Full";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--host=", 7) == 0) variant = argv[i] + 7;
  }
  std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSES + variant;
  std::string library = std::string("-Dcrateloft.library=") + JNI_TEST_LIBRARY;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>(library.c_str()), nullptr},
      {const_cast<char*>("-Xrs"), nullptr},  // the JVM leaves SIGINT and friends alone
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = sizeof options / sizeof options[0];
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "could not start a JVM\n");
    return 1;
  }
  // The full host is the bridge class with recording services, installed first;
  // the partial host is one class. Loading the library happens in the class's
  // initialiser, which this runs.
  const bool full = variant == "Full";
  host = env->FindClass(full ? JNI_TEST_SERVICES_CLASS : JNI_TEST_HOST_CLASS);
  if (!host) {
    env->ExceptionDescribe();
    return 1;
  }
  env->GetStaticMethodID(host, "takeCalls", "()[B");
  if (full) {
    env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "install", "()V"));
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      return 1;
    }
  }
  int result = RUN_ALL_TESTS();
  // Applications made by the start-up hook are the library's to keep; the JVM
  // is not torn down (DestroyJavaVM waits for its own threads).
  return result;
}
