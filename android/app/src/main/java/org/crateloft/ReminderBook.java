package org.crateloft;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;

/**
 * The reminders the game has set and that have been neither shown nor
 * withdrawn, with the time each is due. A restart of the device forgets every
 * alarm; the book is what sets them again. Uses no Android classes, so that it
 * also runs on a plain JVM.
 */
final class ReminderBook {
  /** Where the book keeps its entries (the app's preferences on a device). */
  interface Store {
    Map<String, ?> all();

    void put(String key, String value);

    void remove(String key);
  }

  static final class Reminder {
    final int id;
    final long dueMillis;
    final String text;

    Reminder(int id, long dueMillis, String text) {
      this.id = id;
      this.dueMillis = dueMillis;
      this.text = text;
    }
  }

  private final Store store;

  ReminderBook(Store store) {
    this.store = store;
  }

  /** The game set reminder {@code id}, due at {@code dueMillis}; an earlier one of that id is replaced. */
  void set(int id, long dueMillis, String text) {
    store.put(Integer.toString(id), dueMillis + "\n" + text);
  }

  /** Reminder {@code id} was shown or withdrawn: nothing is to be set again for it. */
  void forget(int id) {
    store.remove(Integer.toString(id));
  }

  /**
   * What to set again at {@code nowMillis}, by id: each reminder at its own
   * time, or at once if that time passed while the device was off. Entries that
   * cannot be read are dropped.
   */
  List<Reminder> toSetAgain(long nowMillis) {
    List<Reminder> out = new ArrayList<>();
    List<String> unreadable = new ArrayList<>();
    for (Map.Entry<String, ?> entry : store.all().entrySet()) {
      Reminder r = parse(entry.getKey(), entry.getValue());
      if (r == null) {
        unreadable.add(entry.getKey());
      } else {
        out.add(new Reminder(r.id, Math.max(r.dueMillis, nowMillis), r.text));
      }
    }
    for (String key : unreadable) store.remove(key);
    Collections.sort(out, (a, b) -> Integer.compare(a.id, b.id));
    return out;
  }

  private static Reminder parse(String key, Object value) {
    if (!(value instanceof String)) return null;
    String entry = (String) value;
    int newline = entry.indexOf('\n');
    if (newline < 0) return null;
    try {
      return new Reminder(
          Integer.parseInt(key),
          Long.parseLong(entry.substring(0, newline)),
          entry.substring(newline + 1));
    } catch (NumberFormatException e) {
      return null;
    }
  }
}
