#!/usr/bin/python3
"""Writes compile-only stand-ins for the parts of the Android SDK (and of SDL's
activity) that the host's Java classes use, one public class per file, so that
javac can type-check those classes on a machine without android.jar.

    stubs.py OUT_DIR

Each stand-in has the signatures the host relies on, written from the API
reference; every body throws. They check our own code's names and types, not
the SDK's behaviour, and a signature missing here shows up as a compile error
to be added, not silently passed.
"""

import pathlib
import sys

T = "{ throw new RuntimeException(); }"

CLASSES = {
    "android.Manifest": """
public final class Manifest {
  public static final class permission {
    public static final String POST_NOTIFICATIONS = "android.permission.POST_NOTIFICATIONS";
  }
}""",
    "android.R": """
public final class R {
  public static final class attr {
    public static final int progressBarStyleHorizontal = 0x01010078;
  }
}""",
    "android.os.Build": """
public class Build {
  public static class VERSION {
    public static final int SDK_INT = 0;
  }
}""",
    "android.os.Bundle": "public final class Bundle {}",
    "android.util.AttributeSet": "public interface AttributeSet {}",
    "android.util.Log": """
public final class Log {
  public static int e(String tag, String msg, Throwable tr) %(T)s
  public static int e(String tag, String msg) %(T)s
  public static int w(String tag, String msg) %(T)s
}""",
    "android.net.Uri": """
public abstract class Uri {
  public static Uri parse(String uriString) %(T)s
}""",
    "android.graphics.Color": """
public class Color {
  public static final int WHITE = 0xFFFFFFFF;
  public static int argb(int alpha, int red, int green, int blue) %(T)s
  public static int rgb(int red, int green, int blue) %(T)s
}""",
    "android.content.res.AssetManager": """
public final class AssetManager {
  public java.io.InputStream open(String fileName) throws java.io.IOException %(T)s
}""",
    "android.content.pm.PackageManager": """
public abstract class PackageManager {
  public static final int PERMISSION_GRANTED = 0;
}""",
    "android.content.ActivityNotFoundException": """
public class ActivityNotFoundException extends RuntimeException {}""",
    "android.content.DialogInterface": """
public interface DialogInterface {
  interface OnClickListener {
    void onClick(DialogInterface dialog, int which);
  }
}""",
    "android.content.SharedPreferences": """
public interface SharedPreferences {
  interface Editor {
    Editor putString(String key, String value);
    Editor putInt(String key, int value);
    Editor remove(String key);
    boolean commit();
    void apply();
  }
  java.util.Map<String, ?> getAll();
  String getString(String key, String defValue);
  int getInt(String key, int defValue);
  boolean contains(String key);
  Editor edit();
}""",
    "android.content.Context": """
public abstract class Context {
  public static final int MODE_PRIVATE = 0;
  public static final String ALARM_SERVICE = "alarm";
  public static final String NOTIFICATION_SERVICE = "notification";
  public Object getSystemService(String name) %(T)s
  public SharedPreferences getSharedPreferences(String name, int mode) %(T)s
  public final String getString(int resId) %(T)s
  public final String getString(int resId, Object... formatArgs) %(T)s
  public android.content.res.AssetManager getAssets() %(T)s
  public java.io.File getFilesDir() %(T)s
  public java.io.File getNoBackupFilesDir() %(T)s
  public int checkSelfPermission(String permission) %(T)s
  public void startActivity(Intent intent) %(T)s
}""",
    "android.content.Intent": """
public class Intent {
  public static final String ACTION_VIEW = "android.intent.action.VIEW";
  public static final String ACTION_BOOT_COMPLETED = "android.intent.action.BOOT_COMPLETED";
  public static final int FLAG_ACTIVITY_NEW_TASK = 0x10000000;
  public static final int FLAG_ACTIVITY_SINGLE_TOP = 0x20000000;
  public Intent(Context packageContext, Class<?> cls) %(T)s
  public Intent(String action, android.net.Uri uri) %(T)s
  public Intent putExtra(String name, int value) %(T)s
  public Intent putExtra(String name, String value) %(T)s
  public int getIntExtra(String name, int defaultValue) %(T)s
  public String getStringExtra(String name) %(T)s
  public Intent setFlags(int flags) %(T)s
  public String getAction() %(T)s
}""",
    "android.content.BroadcastReceiver": """
public abstract class BroadcastReceiver {
  public abstract void onReceive(Context context, Intent intent);
}""",
    "android.app.Activity": """
public class Activity extends android.content.Context {
  protected void onCreate(android.os.Bundle savedInstanceState) %(T)s
  protected void onDestroy() %(T)s
  public final void runOnUiThread(Runnable action) %(T)s
  public void addContentView(android.view.View view, android.view.ViewGroup.LayoutParams params) %(T)s
  public final void requestPermissions(String[] permissions, int requestCode) %(T)s
  public void onRequestPermissionsResult(int requestCode, String[] permissions, int[] grantResults) %(T)s
}""",
    "android.app.AlertDialog": """
public class AlertDialog {
  public static class Builder {
    public Builder(android.content.Context context) %(T)s
    public Builder setTitle(int titleId) %(T)s
    public Builder setMessage(int messageId) %(T)s
    public Builder setMessage(CharSequence message) %(T)s
    public Builder setCancelable(boolean cancelable) %(T)s
    public Builder setPositiveButton(int textId, android.content.DialogInterface.OnClickListener listener) %(T)s
    public Builder setNegativeButton(int textId, android.content.DialogInterface.OnClickListener listener) %(T)s
    public AlertDialog show() %(T)s
  }
}""",
    "android.app.PendingIntent": """
public final class PendingIntent {
  public static final int FLAG_UPDATE_CURRENT = 0x08000000;
  public static final int FLAG_IMMUTABLE = 0x04000000;
  public static PendingIntent getBroadcast(android.content.Context context, int requestCode, android.content.Intent intent, int flags) %(T)s
  public static PendingIntent getActivity(android.content.Context context, int requestCode, android.content.Intent intent, int flags) %(T)s
}""",
    "android.app.AlarmManager": """
public class AlarmManager {
  public static final int RTC_WAKEUP = 0;
  public void setAndAllowWhileIdle(int type, long triggerAtMillis, PendingIntent operation) %(T)s
  public void cancel(PendingIntent operation) %(T)s
}""",
    "android.app.Notification": """
public class Notification {
  public static class Builder {
    public Builder(android.content.Context context, String channelId) %(T)s
    public Builder(android.content.Context context) %(T)s
    public Builder setSmallIcon(int icon) %(T)s
    public Builder setContentTitle(CharSequence title) %(T)s
    public Builder setContentText(CharSequence text) %(T)s
    public Builder setContentIntent(PendingIntent intent) %(T)s
    public Builder setAutoCancel(boolean autoCancel) %(T)s
    public Notification build() %(T)s
  }
}""",
    "android.app.NotificationChannel": """
public final class NotificationChannel {
  public NotificationChannel(String id, CharSequence name, int importance) %(T)s
}""",
    "android.app.NotificationManager": """
public class NotificationManager {
  public static final int IMPORTANCE_DEFAULT = 3;
  public void createNotificationChannel(NotificationChannel channel) %(T)s
  public void notify(int id, Notification notification) %(T)s
  public void cancel(int id) %(T)s
}""",
    "android.view.Gravity": """
public class Gravity {
  public static final int CENTER = 17;
  public static final int CENTER_HORIZONTAL = 1;
  public static final int BOTTOM = 80;
}""",
    "android.view.ViewParent": "public interface ViewParent {}",
    "android.view.View": """
public class View {
  public static final int VISIBLE = 0;
  public static final int GONE = 8;
  protected View() {}
  public View(android.content.Context context) %(T)s
  public void setVisibility(int visibility) %(T)s
  public void setBackgroundColor(int color) %(T)s
  public void setClickable(boolean clickable) %(T)s
  public void setPadding(int left, int top, int right, int bottom) %(T)s
  public final ViewParent getParent() %(T)s
}""",
    "android.view.ViewGroup": """
public abstract class ViewGroup extends View implements ViewParent {
  public static class LayoutParams {
    public static final int MATCH_PARENT = -1;
    public static final int WRAP_CONTENT = -2;
    protected LayoutParams() {}
    public LayoutParams(int width, int height) %(T)s
  }
  public static class MarginLayoutParams extends LayoutParams {
    public int topMargin;
    protected MarginLayoutParams() {}
    public MarginLayoutParams(int width, int height) %(T)s
  }
  protected ViewGroup() {}
  public ViewGroup(android.content.Context context) %(T)s
  public void addView(View child, LayoutParams params) %(T)s
  public void removeView(View view) %(T)s
}""",
    "android.widget.FrameLayout": """
public class FrameLayout extends android.view.ViewGroup {
  public static class LayoutParams extends android.view.ViewGroup.MarginLayoutParams {
    public LayoutParams(int width, int height) %(T)s
    public LayoutParams(int width, int height, int gravity) %(T)s
  }
  public FrameLayout(android.content.Context context) %(T)s
}""",
    "android.widget.LinearLayout": """
public class LinearLayout extends android.view.ViewGroup {
  public static final int VERTICAL = 1;
  public static class LayoutParams extends android.view.ViewGroup.MarginLayoutParams {
    public LayoutParams(int width, int height) %(T)s
  }
  public LinearLayout(android.content.Context context) %(T)s
  public void setOrientation(int orientation) %(T)s
  public void setGravity(int gravity) %(T)s
}""",
    "android.widget.ImageView": """
public class ImageView extends android.view.View {
  public ImageView(android.content.Context context) %(T)s
  public void setImageResource(int resId) %(T)s
}""",
    "android.widget.ProgressBar": """
public class ProgressBar extends android.view.View {
  public ProgressBar(android.content.Context context, android.util.AttributeSet attrs, int defStyleAttr) %(T)s
  public void setMax(int max) %(T)s
  public void setProgress(int progress) %(T)s
}""",
    "android.widget.TextView": """
public class TextView extends android.view.View {
  public TextView(android.content.Context context) %(T)s
  public final void setText(int resid) %(T)s
  public void setGravity(int gravity) %(T)s
  public void setTextColor(int color) %(T)s
}""",
    # SDL's activity as the host extends it (SDL 2.26.5, android-project).
    "org.libsdl.app.SDLActivity": """
public class SDLActivity extends android.app.Activity {
  protected static boolean mBrokenLibraries;
  protected String[] getLibraries() %(T)s
  protected String[] getArguments() %(T)s
}""",
}


def main():
    out = pathlib.Path(sys.argv[1])
    for name, body in CLASSES.items():
        package, _, simple = name.rpartition(".")
        path = out / package.replace(".", "/") / (simple + ".java")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("package %s;\n%s\n" % (package, body % {"T": T}), encoding="utf-8")


if __name__ == "__main__":
    main()
