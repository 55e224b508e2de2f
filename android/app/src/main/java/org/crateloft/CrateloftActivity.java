package org.crateloft;

import android.Manifest;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.graphics.Color;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.widget.FrameLayout;
import android.widget.ImageView;
import android.widget.LinearLayout;
import android.widget.ProgressBar;
import android.widget.TextView;
import java.io.File;
import java.io.IOException;
import java.util.Locale;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicBoolean;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity runs the native game in a full-screen GL
 * surface, and this class supplies the host services the game calls through
 * {@link HostBridge}. There is no advertisement or games service in this build:
 * banners, interstitials and rewarded videos are stand-ins drawn by the activity
 * (a watched stand-in video rewards the player as a real one would), and the
 * leaderboard keeps each board's best score on the device.
 */
public class CrateloftActivity extends SDLActivity implements HostBridge.Services {
  private static final String TAG = "crateloft";
  static final String PRIVACY_POLICY = "https://www.crateloft.org/privacy";
  private static final int NOTIFICATION_PERMISSION_REQUEST = 7301;  // not one of SDL's own

  private TextView banner;

  // Unpacking the assets: started by onCreate on a worker of its own, awaited
  // by the game's start on SDL's thread, stopped by onDestroy.
  private final AtomicBoolean stopUnpacking = new AtomicBoolean();
  private final CountDownLatch unpackingOver = new CountDownLatch(1);
  private volatile boolean assetsReady;
  private View unpackScreen;
  private ProgressBar unpackBar;

  private NotificationConsent consent;

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
  }

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    if (mBrokenLibraries) return;  // SDL has already told the player
    consent = new NotificationConsent(new ConsentStore());
    startUnpacking();
    HostBridge.start(this);
  }

  @Override
  protected void onDestroy() {
    // A start still waiting for the assets gives up at once, so that SDL's wait
    // for its thread (on this one) is short.
    stopUnpacking.set(true);
    HostBridge.install(null);
    super.onDestroy();
  }

  /**
   * The game's command line. SDL asks for it on its own thread just before the
   * game starts, which waits here for the assets. Without them the game is
   * given no assets folder and stops at once, saying so in the log.
   */
  @Override
  protected String[] getArguments() {
    try {
      unpackingOver.await();
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
    return new String[] {
      "--assets", assetsReady ? assetsFolder().getPath() : "",
      "--data-dir", getFilesDir().getPath(),
      "--lang", HostBridge.languageCode(Locale.getDefault())
    };
  }

  // The pictures and sounds live outside what the system backs up; the folder
  // the settings are in ("--data-dir") is backed up (res/xml: the settings only).
  private File assetsFolder() {
    return new File(getNoBackupFilesDir(), "assets");
  }

  // Copies the assets out of the APK on a worker of its own. A progress screen
  // covers the game's surface while files are being copied (a first start, or
  // the first after an update).
  private void startUnpacking() {
    final File into = assetsFolder();
    final File earlier = new File(getFilesDir(), "assets");  // where older versions put them
    new Thread(
            () -> {
              try {
                if (earlier.exists()) AssetUnpacker.removeTree(earlier);
                assetsReady =
                    AssetUnpacker.unpack(
                        name -> getAssets().open("crateloft/" + name),
                        into,
                        this::showUnpacking,
                        stopUnpacking);
                if (!assetsReady) Log.w(TAG, "unpacking the game's assets stopped: closing");
              } catch (IOException e) {
                Log.e(TAG, "could not unpack the game's assets", e);
              } finally {
                unpackingOver.countDown();
                runOnUiThread(this::hideUnpacking);
              }
            },
            "crateloft unpack")
        .start();
  }

  private void showUnpacking(final int done, final int total) {
    if (done != 0 && done != total && done % 16 != 0) return;  // the bar moves often enough
    runOnUiThread(
        () -> {
          if (unpackScreen == null) {
            unpackBar = new ProgressBar(this, null, android.R.attr.progressBarStyleHorizontal);
            ImageView icon = new ImageView(this);
            icon.setImageResource(R.mipmap.ic_launcher);
            LinearLayout column = new LinearLayout(this);
            column.setOrientation(LinearLayout.VERTICAL);
            column.setGravity(Gravity.CENTER);
            column.addView(icon, new LinearLayout.LayoutParams(192, 192));
            LinearLayout.LayoutParams bar = new LinearLayout.LayoutParams(480, 24);
            bar.topMargin = 32;
            column.addView(unpackBar, bar);
            FrameLayout screen = new FrameLayout(this);
            screen.setBackgroundColor(Color.rgb(20, 28, 48));
            screen.addView(
                column,
                new FrameLayout.LayoutParams(
                    FrameLayout.LayoutParams.WRAP_CONTENT,
                    FrameLayout.LayoutParams.WRAP_CONTENT,
                    Gravity.CENTER));
            screen.setClickable(true);  // touches wait for the game
            unpackScreen = screen;
            addContentView(
                screen,
                new FrameLayout.LayoutParams(
                    FrameLayout.LayoutParams.MATCH_PARENT, FrameLayout.LayoutParams.MATCH_PARENT));
          }
          unpackBar.setMax(Math.max(1, total));
          unpackBar.setProgress(done);
        });
  }

  private void hideUnpacking() {
    if (unpackScreen == null) return;
    ViewGroup parent = (ViewGroup) unpackScreen.getParent();
    if (parent != null) parent.removeView(unpackScreen);
    unpackScreen = null;
    unpackBar = null;
  }

  // Advertisement stand-ins.

  @Override
  public void showInterstitial() {
    runOnUiThread(
        () ->
            new AlertDialog.Builder(this)
                .setTitle(R.string.ad_title)
                .setMessage(R.string.interstitial_text)
                .setPositiveButton(R.string.close, null)
                .show());
  }

  @Override
  public void setBannerVisible(boolean visible) {
    runOnUiThread(
        () -> {
          if (banner == null) {
            banner = new TextView(this);
            banner.setText(R.string.banner_text);
            banner.setGravity(Gravity.CENTER);
            banner.setBackgroundColor(Color.argb(220, 35, 52, 92));
            banner.setTextColor(Color.WHITE);
            banner.setPadding(0, 12, 0, 12);
            addContentView(
                banner,
                new FrameLayout.LayoutParams(
                    FrameLayout.LayoutParams.MATCH_PARENT,
                    FrameLayout.LayoutParams.WRAP_CONTENT,
                    Gravity.BOTTOM | Gravity.CENTER_HORIZONTAL));
          }
          banner.setVisibility(visible ? View.VISIBLE : View.GONE);
        });
  }

  @Override
  public boolean isRewardedReady() {
    return true;  // the stand-in video is always there
  }

  @Override
  public void showRewarded() {
    runOnUiThread(
        () ->
            new AlertDialog.Builder(this)
                .setTitle(R.string.ad_title)
                .setMessage(R.string.rewarded_text)
                .setCancelable(false)
                .setPositiveButton(R.string.watched, (dialog, which) -> HostBridge.videoWatched())
                .setNegativeButton(R.string.skip, null)
                .show());
  }

  // Links.

  @Override
  public void showPrivacyPolicy() {
    openLink(PRIVACY_POLICY);
  }

  @Override
  public void openLink(String url) {
    runOnUiThread(
        () -> {
          if (!view(url) && !view(HostBridge.webLinkFor(url))) {
            Log.w(TAG, "nothing on this device opens " + url);
          }
        });
  }

  private boolean view(String url) {
    try {
      startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
      return true;
    } catch (ActivityNotFoundException e) {
      return false;
    }
  }

  // Leaderboard: each board's best score, kept on the device.

  private SharedPreferences scores() {
    return getSharedPreferences("leaderboard", Context.MODE_PRIVATE);
  }

  @Override
  public boolean isLeaderboardSupported() {
    return true;
  }

  @Override
  public void submitScore(int board, int score) {
    SharedPreferences prefs = scores();
    String key = "board" + board;
    if (!prefs.contains(key) || score > prefs.getInt(key, 0)) {
      prefs.edit().putInt(key, score).apply();
    }
  }

  @Override
  public void showLeaderboard(int board) {
    String key = "board" + board;
    boolean any = scores().contains(key);
    int best = scores().getInt(key, 0);
    runOnUiThread(
        () ->
            new AlertDialog.Builder(this)
                .setTitle(R.string.leaderboard_title)
                .setMessage(
                    any
                        ? getString(R.string.best_score, best)
                        : getString(R.string.no_score_yet))
                .setPositiveButton(R.string.close, null)
                .show());
  }

  // Local notifications (see Reminders).

  @Override
  public void showNotification(String text, int delaySeconds, int id) {
    askForNotificationsOnce();
    long at = System.currentTimeMillis() + Math.max(0, delaySeconds) * 1000L;
    Reminders.set(this, id, at, text);
  }

  @Override
  public void cancelNotification(int id) {
    Reminders.cancel(this, id);
  }

  // From Android 13 on, posting needs the player's leave. The game asks for it
  // when it first sets a reminder (an auction has just ended and the wait for
  // the next one begins), once: the answer is kept and never asked for again.
  private void askForNotificationsOnce() {
    boolean granted =
        Build.VERSION.SDK_INT < NotificationConsent.FIRST_ASKING_SDK
            || checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS)
                == PackageManager.PERMISSION_GRANTED;
    if (!consent.shouldAsk(Build.VERSION.SDK_INT, granted)) return;
    runOnUiThread(
        () ->
            requestPermissions(
                new String[] {Manifest.permission.POST_NOTIFICATIONS},
                NOTIFICATION_PERMISSION_REQUEST));
  }

  @Override
  public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] results) {
    if (requestCode != NOTIFICATION_PERMISSION_REQUEST) {
      super.onRequestPermissionsResult(requestCode, permissions, results);  // SDL's own
      return;
    }
    consent.answered(results.length > 0 && results[0] == PackageManager.PERMISSION_GRANTED);
  }

  private final class ConsentStore implements NotificationConsent.Store {
    private SharedPreferences prefs() {
      return getSharedPreferences("notifications", Context.MODE_PRIVATE);
    }

    @Override
    public String answer() {
      return prefs().getString("answer", null);
    }

    @Override
    public void setAnswer(String answer) {
      prefs().edit().putString("answer", answer).apply();
    }
  }
}
