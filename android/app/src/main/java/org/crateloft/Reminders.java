package org.crateloft;

import android.app.AlarmManager;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.Context;
import android.content.Intent;
import android.content.SharedPreferences;
import java.util.Map;

/**
 * The game's reminders on the device: an alarm per id wakes
 * {@link ReminderReceiver}, which posts it, and the {@link ReminderBook} in the
 * app's preferences keeps each one until then, for {@link BootReceiver} to set
 * again after a restart (which forgets every alarm).
 */
final class Reminders {
  private static final String BOOK = "reminders";

  private Reminders() {}

  static ReminderBook book(Context context) {
    final SharedPreferences prefs = context.getSharedPreferences(BOOK, Context.MODE_PRIVATE);
    return new ReminderBook(
        new ReminderBook.Store() {
          @Override
          public Map<String, ?> all() {
            return prefs.getAll();
          }

          // Written at once: a receiver's process may end right after it returns.
          @Override
          public void put(String key, String value) {
            prefs.edit().putString(key, value).commit();
          }

          @Override
          public void remove(String key) {
            prefs.edit().remove(key).commit();
          }
        });
  }

  /** Shows {@code text} at {@code dueMillis}, replacing a pending reminder with the same id. */
  static void set(Context context, int id, long dueMillis, String text) {
    book(context).set(id, dueMillis, text);
    arm(context, id, dueMillis, text);
  }

  /** Withdraws reminder {@code id}, pending or shown. */
  static void cancel(Context context, int id) {
    book(context).forget(id);
    AlarmManager alarms = (AlarmManager) context.getSystemService(Context.ALARM_SERVICE);
    if (alarms != null) alarms.cancel(alarm(context, id, null));
    NotificationManager notifications =
        (NotificationManager) context.getSystemService(Context.NOTIFICATION_SERVICE);
    if (notifications != null) notifications.cancel(id);
  }

  /** Sets every pending reminder again (after a restart of the device). */
  static void setAgain(Context context, long nowMillis) {
    for (ReminderBook.Reminder r : book(context).toSetAgain(nowMillis)) {
      arm(context, r.id, r.dueMillis, r.text);
    }
  }

  // An inexact alarm that Doze lets through (at most one per app every few
  // minutes while the device sleeps); it needs no exact-alarm permission.
  private static void arm(Context context, int id, long atMillis, String text) {
    AlarmManager alarms = (AlarmManager) context.getSystemService(Context.ALARM_SERVICE);
    if (alarms == null) return;
    alarms.setAndAllowWhileIdle(AlarmManager.RTC_WAKEUP, atMillis, alarm(context, id, text));
  }

  // One alarm per id: intents that differ only in their extras are the same alarm.
  private static PendingIntent alarm(Context context, int id, String text) {
    Intent intent = new Intent(context, ReminderReceiver.class);
    intent.putExtra(ReminderReceiver.EXTRA_ID, id);
    if (text != null) intent.putExtra(ReminderReceiver.EXTRA_TEXT, text);
    return PendingIntent.getBroadcast(
        context, id, intent, PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
  }
}
