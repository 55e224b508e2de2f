package org.crateloft;

import android.app.Notification;
import android.app.NotificationChannel;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.os.Build;

/** Posts a reminder the game set when its alarm goes off. */
public class ReminderReceiver extends BroadcastReceiver {
  static final String EXTRA_ID = "org.crateloft.reminder.ID";
  static final String EXTRA_TEXT = "org.crateloft.reminder.TEXT";
  private static final String CHANNEL = "reminders";

  @Override
  public void onReceive(Context context, Intent intent) {
    int id = intent.getIntExtra(EXTRA_ID, 0);
    String text = intent.getStringExtra(EXTRA_TEXT);
    Reminders.book(context).forget(id);  // shown now: not to be set again after a restart
    NotificationManager notifications =
        (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
    if (notifications == null || text == null) return;

    Notification.Builder builder;
    if (Build.VERSION.SDK_INT >= 26) {
      notifications.createNotificationChannel(
          new NotificationChannel(
              CHANNEL,
              context.getString(R.string.reminder_channel),
              NotificationManager.IMPORTANCE_DEFAULT));
      builder = new Notification.Builder(context, CHANNEL);
    } else {
      builder = new Notification.Builder(context);
    }
    Intent open = new Intent(context, CrateloftActivity.class);
    open.setFlags(Intent.FLAG_ACTIVITY_NEW_TASK | Intent.FLAG_ACTIVITY_SINGLE_TOP);
    PendingIntent tap =
        PendingIntent.getActivity(
            context, id, open, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
    builder
        .setSmallIcon(R.drawable.ic_notification)  // the status bar draws only its shape
        .setContentTitle(context.getString(R.string.app_name))
        .setContentText(text)
        .setContentIntent(tap)
        .setAutoCancel(true);
    notifications.notify(id, builder.build());
  }
}
