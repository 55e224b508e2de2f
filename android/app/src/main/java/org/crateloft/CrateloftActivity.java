package org.crateloft;

import android.Manifest;
import android.app.AlarmManager;
import android.app.AlertDialog;
import android.app.NotificationManager;
import android.app.PendingIntent;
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
import android.widget.FrameLayout;
import android.widget.TextView;
import java.io.File;
import java.io.IOException;
import java.util.Locale;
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
  private static final int NOTIFICATION_PERMISSION_REQUEST = 1;

  private TextView banner;

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "SDL2_image", "SDL2_ttf", "SDL2_mixer", "main"};
  }

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    if (mBrokenLibraries) return;  // SDL has already told the player
    HostBridge.start(this);
  }

  @Override
  protected void onDestroy() {
    HostBridge.install(null);
    super.onDestroy();
  }

  /**
   * The game's command line. SDL asks for it on its own thread just before the
   * game starts, so the pictures and sounds are unpacked from the APK here,
   * without holding up the activity's thread.
   */
  @Override
  protected String[] getArguments() {
    File assets = new File(getFilesDir(), "assets");
    try {
      AssetUnpacker.unpack(getAssets(), assets);
    } catch (IOException e) {
      Log.e(TAG, "could not unpack the game's assets", e);
    }
    return new String[] {
      "--assets", assets.getPath(),
      "--data-dir", getFilesDir().getPath(),
      "--lang", HostBridge.languageCode(Locale.getDefault())
    };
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

  // Local notifications: an alarm per id wakes ReminderReceiver, which posts it.

  private PendingIntent reminder(int id, String text) {
    Intent intent = new Intent(this, ReminderReceiver.class);
    intent.putExtra(ReminderReceiver.EXTRA_ID, id);
    if (text != null) intent.putExtra(ReminderReceiver.EXTRA_TEXT, text);
    return PendingIntent.getBroadcast(
        this, id, intent, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
  }

  @Override
  public void showNotification(String text, int delaySeconds, int id) {
    askForNotifications();
    AlarmManager alarms = (AlarmManager) getSystemService(Context.ALARM_SERVICE);
    if (alarms == null) return;
    long at = System.currentTimeMillis() + Math.max(0, delaySeconds) * 1000L;
    alarms.set(AlarmManager.RTC_WAKEUP, at, reminder(id, text));
  }

  @Override
  public void cancelNotification(int id) {
    AlarmManager alarms = (AlarmManager) getSystemService(Context.ALARM_SERVICE);
    if (alarms != null) alarms.cancel(reminder(id, null));
    NotificationManager notifications =
        (NotificationManager) getSystemService(Context.NOTIFICATION_SERVICE);
    if (notifications != null) notifications.cancel(id);
  }

  // From Android 13 on, the player is asked once before the first reminder.
  private void askForNotifications() {
    if (Build.VERSION.SDK_INT < 33) return;
    if (checkSelfPermission(Manifest.permission.POST_NOTIFICATIONS)
        == PackageManager.PERMISSION_GRANTED) {
      return;
    }
    runOnUiThread(
        () ->
            requestPermissions(
                new String[] {Manifest.permission.POST_NOTIFICATIONS},
                NOTIFICATION_PERMISSION_REQUEST));
  }
}
