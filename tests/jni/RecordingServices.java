// The services behind the real host bridge, for the JVM test: each call is
// recorded, queries answer from fields the test sets.
package org.crateloft;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Locale;

public class RecordingServices implements HostBridge.Services {
  static {
    System.load(System.getProperty("crateloft.library"));
  }

  static final ArrayList<String> calls = new ArrayList<>();
  static boolean rewardedReady = false;
  static boolean leaderboardSupported = false;
  static volatile String lastCaller = "";

  // What the activity does: install the services and start the game.
  public static void start() {
    HostBridge.start(new RecordingServices());
  }

  public static void install() {
    HostBridge.install(new RecordingServices());
  }

  // A service reports from a thread of its own, as the activity's do.
  public static void videoWatchedElsewhere() throws InterruptedException {
    Thread t = new Thread(HostBridge::videoWatched);
    t.start();
    t.join();
  }

  public static void scoreArrivedElsewhere() throws InterruptedException {
    Thread t = new Thread(() -> HostBridge.scoreReady(777));
    t.start();
    t.join();
  }

  // The code the activity passes for a device language (a BCP 47 tag), as UTF-8.
  public static byte[] languageFor(byte[] tag) {
    Locale locale = Locale.forLanguageTag(new String(tag, StandardCharsets.UTF_8));
    return HostBridge.languageCode(locale).getBytes(StandardCharsets.UTF_8);
  }

  // How many live threads Java knows under this name (UTF-8).
  public static int threadsNamed(byte[] name) {
    String wanted = new String(name, StandardCharsets.UTF_8);
    int n = 0;
    for (Thread t : Thread.getAllStackTraces().keySet()) {
      if (t.getName().equals(wanted)) ++n;
    }
    return n;
  }

  public static byte[] lastCaller() {
    return lastCaller.getBytes(StandardCharsets.UTF_8);
  }

  public static byte[] takeCalls() {
    String all = String.join("\n", calls);
    calls.clear();
    return all.getBytes(StandardCharsets.UTF_8);
  }

  @Override
  public void showInterstitial() {
    lastCaller = Thread.currentThread().getName();
    calls.add("interstitial");
  }

  @Override
  public void setBannerVisible(boolean visible) {
    calls.add("banner " + visible);
  }

  @Override
  public boolean isRewardedReady() {
    calls.add("rewarded ready?");
    return rewardedReady;
  }

  @Override
  public void showRewarded() {
    calls.add("rewarded");
  }

  @Override
  public void showPrivacyPolicy() {
    calls.add("privacy policy");
  }

  @Override
  public boolean isLeaderboardSupported() {
    calls.add("leaderboard supported?");
    return leaderboardSupported;
  }

  @Override
  public void submitScore(int board, int score) {
    calls.add("submit " + board + " " + score);
  }

  @Override
  public void showLeaderboard(int board) {
    calls.add("show leaderboard " + board);
  }

  @Override
  public void showNotification(String text, int delaySeconds, int id) {
    calls.add("notify " + text + "|" + delaySeconds + "|" + id);
  }

  @Override
  public void cancelNotification(int id) {
    calls.add("cancel " + id);
  }

  @Override
  public void openLink(String url) {
    calls.add("open " + url);
  }
}
