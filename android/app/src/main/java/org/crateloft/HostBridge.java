package org.crateloft;

import java.util.Locale;
import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * The part of the host that the game's native code calls, and the two callbacks
 * it answers with. The game looks these static methods up by name and signature,
 * so their names and parameter types stay exactly as they are. Everything behind
 * them is the activity's business, handed in as {@link Services}; until it is,
 * calls do nothing and queries answer false.
 *
 * This class uses no Android classes, so that it also runs on a plain JVM.
 */
public final class HostBridge {

  /** The advertisement, leaderboard, notification and link services behind the bridge. */
  public interface Services {
    void showInterstitial();

    void setBannerVisible(boolean visible);

    boolean isRewardedReady();

    /** Shows a rewarded video; once it has been watched, calls {@link #videoWatched}. */
    void showRewarded();

    void showPrivacyPolicy();

    boolean isLeaderboardSupported();

    void submitScore(int board, int score);

    void showLeaderboard(int board);

    /** Shows {@code text} in {@code delaySeconds}, replacing a pending one with the same id. */
    void showNotification(String text, int delaySeconds, int id);

    void cancelNotification(int id);

    void openLink(String url);
  }

  private static volatile Services services;
  private static volatile int board;
  private static volatile int collectedScore;
  // Callbacks for the game, waiting for its thread (see deliverPendingCallbacks).
  private static final ConcurrentLinkedQueue<Runnable> pending = new ConcurrentLinkedQueue<>();

  private HostBridge() {}

  // The library's start-up hook and the two callbacks of the host's services.
  static native void nativeInit();

  static native void rewardPlayerAndroid();

  static native void callCppCallback();

  /** Installs the services and starts the game (the activity does this once it exists). */
  public static void start(Services with) {
    services = with;
    nativeInit();
  }

  /** Installs the services without starting the game; null removes them. */
  public static void install(Services with) {
    services = with;
  }

  /** The player watched a rewarded video. Any thread; the game hears of it on its own. */
  public static void videoWatched() {
    pending.add(HostBridge::rewardPlayerAndroid);
  }

  /** A requested leaderboard score arrived. Any thread; the game hears of it on its own. */
  public static void scoreReady(int score) {
    pending.add(
        () -> {
          collectedScore = score;
          callCppCallback();
        });
  }

  /** Called by the game's thread before each frame: runs the callbacks that came in since. */
  public static void deliverPendingCallbacks() {
    for (Runnable callback; (callback = pending.poll()) != null; ) {
      callback.run();
    }
  }

  // What the game calls.

  public static void showInterstitialAd() {
    Services s = services;
    if (s != null) s.showInterstitial();
  }

  public static void setAdMobVisible() {
    Services s = services;
    if (s != null) s.setBannerVisible(true);
  }

  public static void setAdMobHidden() {
    Services s = services;
    if (s != null) s.setBannerVisible(false);
  }

  public static boolean isRewardedReady() {
    Services s = services;
    return s != null && s.isRewardedReady();
  }

  public static void showRewarded() {
    Services s = services;
    if (s != null) s.showRewarded();
  }

  public static void showPrivacyPolicy() {
    Services s = services;
    if (s != null) s.showPrivacyPolicy();
  }

  public static boolean isGPGSupported() {
    Services s = services;
    return s != null && s.isLeaderboardSupported();
  }

  /** Chooses the board the next submission or showing is about. */
  public static void openLeaderboard(int which) {
    board = which;
  }

  public static void submitScoreToLeaderboard(int score) {
    Services s = services;
    if (s != null) s.submitScore(board, score);
  }

  public static void openLeaderboardUI() {
    Services s = services;
    if (s != null) s.showLeaderboard(board);
  }

  public static void showLocalNotification(String text, int delaySeconds, int id) {
    Services s = services;
    if (s != null && text != null) s.showNotification(text, delaySeconds, id);
  }

  public static void cancelLocalNotification(int id) {
    Services s = services;
    if (s != null) s.cancelNotification(id);
  }

  /** The last score a request brought (0 before any). */
  public static int collectScore() {
    return collectedScore;
  }

  /** Opens a store or web link; anything else is refused. */
  public static void openLink(String url) {
    Services s = services;
    if (s != null && isOpenableLink(url)) s.openLink(url);
  }

  /** Store links ("market:") and web links ("https:", "http:") without blanks or control characters. */
  public static boolean isOpenableLink(String url) {
    if (url == null) return false;
    String lower = url.toLowerCase(Locale.ROOT);
    boolean known =
        lower.startsWith("market://") || lower.startsWith("https://") || lower.startsWith("http://");
    if (!known) return false;
    for (int i = 0; i < url.length(); ++i) {
      char c = url.charAt(i);
      if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
  }

  /** The web page of a store link, for a device without a store app; other links stay as they are. */
  public static String webLinkFor(String url) {
    String prefix = "market://";
    if (url.regionMatches(true, 0, prefix, 0, prefix.length())) {
      return "https://play.google.com/store/" + url.substring(prefix.length());
    }
    return url;
  }

  /**
   * The language code the game chooses its texts by: the language, then the
   * country ("de", "pt_BR", "zh_TW"). Chinese in traditional characters (written
   * "Hant", or the Chinese of Taiwan, Hong Kong and Macau) is given as "zh_TW",
   * which is what the game knows traditional Chinese by.
   */
  public static String languageCode(Locale locale) {
    if (locale == null || locale.getLanguage().isEmpty()) return "en";
    String language = locale.getLanguage();
    // Java still reports a few languages under their withdrawn codes.
    if (language.equals("iw")) language = "he";
    if (language.equals("in")) language = "id";
    if (language.equals("no")) language = "nb";
    String country = locale.getCountry();
    if (language.equals("zh")) {
      boolean traditional =
          locale.getScript().equals("Hant")
              || (locale.getScript().isEmpty()
                  && (country.equals("TW") || country.equals("HK") || country.equals("MO")));
      if (traditional) return "zh_TW";
    }
    return country.isEmpty() ? language : language + "_" + country;
  }
}
