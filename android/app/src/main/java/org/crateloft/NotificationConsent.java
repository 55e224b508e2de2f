package org.crateloft;

/**
 * When to ask the player for leave to post notifications (a permission only
 * from Android 13, API 33, on): once, when the game first sets a reminder, if
 * it is not already granted. The answer is remembered, and a player who gave
 * one is never asked again (the system's settings can still change it). Uses
 * no Android classes, so that it also runs on a plain JVM.
 */
final class NotificationConsent {
  static final int FIRST_ASKING_SDK = 33;

  /** Where the answer is kept (the app's preferences on a device). */
  interface Store {
    /** "granted", "refused", or null before any answer. */
    String answer();

    void setAnswer(String answer);
  }

  private final Store store;
  private boolean asking;  // a request is on screen now

  NotificationConsent(Store store) {
    this.store = store;
  }

  /** Whether to ask now; if so, the caller asks, and hands the answer to {@link #answered}. */
  synchronized boolean shouldAsk(int sdk, boolean granted) {
    if (sdk < FIRST_ASKING_SDK || granted || asking || store.answer() != null) return false;
    asking = true;
    return true;
  }

  synchronized void answered(boolean granted) {
    asking = false;
    store.setAnswer(granted ? "granted" : "refused");
  }
}
