// The parts of the Android host that need no device: unpacking the assets,
// the book of reminders to set again after a restart, asking for the
// notification permission. Run as: java org.crateloft.HostLogicTest WORK_DIR
package org.crateloft;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.concurrent.atomic.AtomicBoolean;

public final class HostLogicTest {
  private static int passed;
  private static int failed;
  private static File work;

  interface Body {
    void run() throws Exception;
  }

  private static void test(String name, Body body) {
    try {
      body.run();
      ++passed;
      System.out.println("ok      " + name);
    } catch (Throwable t) {
      ++failed;
      System.out.println("FAILED  " + name + ": " + t);
      t.printStackTrace(System.out);
    }
  }

  private static void same(Object expected, Object actual, String what) {
    if (expected == null ? actual != null : !expected.equals(actual)) {
      throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
    }
  }

  // A set of assets as the APK holds it; reading `failOn` breaks after a few bytes.
  static final class Apk implements AssetUnpacker.Source {
    final Map<String, String> files = new LinkedHashMap<>();
    String failOn;
    final List<String> opened = new ArrayList<>();

    Apk(String version, String... namesAndTexts) {
      StringBuilder index = new StringBuilder(version).append('\n');
      for (int i = 0; i < namesAndTexts.length; i += 2) {
        files.put(namesAndTexts[i], namesAndTexts[i + 1]);
        index.append(namesAndTexts[i]).append('\n');
      }
      files.put(AssetUnpacker.INDEX, index.toString());
    }

    @Override
    public InputStream open(String name) throws IOException {
      opened.add(name);
      String text = files.get(name);
      if (text == null) throw new IOException("no " + name);
      InputStream in = new ByteArrayInputStream(text.getBytes(StandardCharsets.UTF_8));
      if (!name.equals(failOn)) return in;
      return new FilterInputStream(in) {
        @Override
        public int read(byte[] b, int off, int len) throws IOException {
          if (in.available() < text.length() - 2) throw new IOException("storage full");
          return super.read(b, off, Math.min(len, 2));
        }
      };
    }
  }

  static final class Steps implements AssetUnpacker.Progress {
    final List<String> seen = new ArrayList<>();

    @Override
    public void copied(int done, int total) {
      seen.add(done + "/" + total);
    }
  }

  private static File folder(String name) {
    File f = new File(work, name);
    AssetUnpacker.removeTree(f);
    return f;
  }

  private static String read(File f) throws IOException {
    try (InputStream in = new FileInputStream(f)) {
      byte[] all = new byte[(int) f.length()];
      int n = 0;
      while (n < all.length) n += in.read(all, n, all.length - n);
      return new String(all, StandardCharsets.UTF_8);
    }
  }

  private static void write(File f, String text) throws IOException {
    f.getParentFile().mkdirs();
    try (FileOutputStream out = new FileOutputStream(f)) {
      out.write(text.getBytes(StandardCharsets.UTF_8));
    }
  }

  // Every file under `root`, as relative paths.
  private static TreeSet<String> tree(File root) {
    TreeSet<String> out = new TreeSet<>();
    collect(root, "", out);
    return out;
  }

  private static void collect(File dir, String prefix, TreeSet<String> out) {
    File[] children = dir.listFiles();
    if (children == null) return;
    for (File c : children) {
      if (c.isDirectory()) {
        out.add(prefix + c.getName() + "/");
        collect(c, prefix + c.getName() + "/", out);
      } else {
        out.add(prefix + c.getName());
      }
    }
  }

  private static TreeSet<String> set(String... items) {
    return new TreeSet<>(Arrays.asList(items));
  }

  private static boolean unpack(AssetUnpacker.Source apk, File into, Steps steps)
      throws IOException {
    return AssetUnpacker.unpack(apk, into, steps, new AtomicBoolean());
  }

  private static void assetTests() {
    test("a first start writes every file, then the version", () -> {
      File into = folder("fresh");
      Steps steps = new Steps();
      Apk apk = new Apk("v1", "a.png", "AAA", "audio/coin.wav", "coin");
      same(true, unpack(apk, into, steps), "unpacked");
      same(set(".version", "a.png", "audio/", "audio/coin.wav"), tree(into), "files");
      same("coin", read(new File(into, "audio/coin.wav")), "content");
      same("v1", read(new File(into, ".version")), "version");
      same(Arrays.asList("0/2", "1/2", "2/2"), steps.seen, "progress");
    });

    test("the same version again copies nothing", () -> {
      File into = folder("again");
      Apk apk = new Apk("v1", "a.png", "AAA");
      unpack(apk, into, new Steps());
      apk.opened.clear();
      Steps steps = new Steps();
      same(true, unpack(apk, into, steps), "unpacked");
      same(Arrays.asList(AssetUnpacker.INDEX), apk.opened, "read from the APK");
      same(new ArrayList<String>(), steps.seen, "progress");
    });

    test("a file gone missing makes the set count as not unpacked", () -> {
      File into = folder("missing");
      Apk apk = new Apk("v1", "a.png", "AAA", "b.png", "BBB");
      unpack(apk, into, new Steps());
      new File(into, "b.png").delete();
      same(true, unpack(apk, into, new Steps()), "unpacked");
      same("BBB", read(new File(into, "b.png")), "restored");
    });

    test("a new version replaces files and removes what it no longer names", () -> {
      File into = folder("update");
      unpack(new Apk("v1", "a.png", "old", "gone/x.png", "x", "keep/y.png", "y"), into, new Steps());
      write(new File(into, "keep/y.png.part"), "half");  // a copy cut short
      Apk v2 = new Apk("v2", "a.png", "new", "keep/y.png", "y2");
      same(true, unpack(v2, into, new Steps()), "unpacked");
      same(set(".version", "a.png", "keep/", "keep/y.png"), tree(into), "files");
      same("new", read(new File(into, "a.png")), "replaced");
      same("v2", read(new File(into, ".version")), "version");
    });

    test("a copy that fails half-way leaves only whole files and no version", () -> {
      File into = folder("broken");
      unpack(new Apk("v1", "a.png", "old-a", "b.png", "old-b"), into, new Steps());
      Apk v2 = new Apk("v2", "a.png", "new-a", "b.png", "new-b, longer");
      v2.failOn = "b.png";
      try {
        unpack(v2, into, new Steps());
        throw new AssertionError("no failure reported");
      } catch (IOException expected) {
        same("storage full", expected.getMessage(), "failure");
      }
      same(set("a.png", "b.png"), tree(into), "files (no version, no temporary)");
      same("new-a", read(new File(into, "a.png")), "written before the failure");
      same("old-b", read(new File(into, "b.png")), "the file that failed, whole");
      v2.failOn = null;
      same(true, unpack(v2, into, new Steps()), "next start");
      same("new-b, longer", read(new File(into, "b.png")), "copied on the next start");
    });

    test("a cancelled copy stops between files and leaves no version", () -> {
      File into = folder("cancelled");
      AtomicBoolean cancel = new AtomicBoolean();
      Apk apk = new Apk("v1", "a.png", "A", "b.png", "B", "c.png", "C");
      boolean done =
          AssetUnpacker.unpack(apk, into, (n, total) -> cancel.set(n == 1), cancel);
      same(false, done, "finished");
      same(set("a.png"), tree(into), "files");
    });

    test("a name outside the folder is refused before anything is written", () -> {
      File into = folder("escape");
      File outside = new File(work, "escaped.txt");
      outside.delete();
      try {
        unpack(new Apk("v1", "a.png", "A", "../escaped.txt", "x"), into, new Steps());
        throw new AssertionError("no failure reported");
      } catch (IOException expected) {
        same(true, expected.getMessage().contains("outside"), "failure: " + expected.getMessage());
      }
      same(false, outside.exists(), "written outside");
      same(new TreeSet<String>(), tree(into), "files");
    });
  }

  static final class MapStore implements ReminderBook.Store {
    final Map<String, Object> entries = new HashMap<>();

    @Override
    public Map<String, ?> all() {
      return new HashMap<>(entries);
    }

    @Override
    public void put(String key, String value) {
      entries.put(key, value);
    }

    @Override
    public void remove(String key) {
      entries.remove(key);
    }
  }

  private static String describe(List<ReminderBook.Reminder> reminders) {
    StringBuilder out = new StringBuilder();
    for (ReminderBook.Reminder r : reminders) {
      out.append(r.id).append('@').append(r.dueMillis).append(' ').append(r.text).append(';');
    }
    return out.toString();
  }

  private static void reminderTests() {
    test("after a restart each pending reminder is set again at its time, or at once", () -> {
      MapStore store = new MapStore();
      ReminderBook game = new ReminderBook(store);
      game.set(2, 5_000, "auction is ready");
      game.set(1, 900_000, "waiting\nfor you");
      game.set(3, 7_000, "withdrawn");
      game.forget(3);
      game.set(2, 60_000, "auction is ready now");  // set again: the later one holds
      // The device restarts at 100 000 ms: a new book over the same store.
      same("1@900000 waiting\nfor you;2@100000 auction is ready now;",
          describe(new ReminderBook(store).toSetAgain(100_000)), "to set again");
    });

    test("a shown reminder is not set again", () -> {
      MapStore store = new MapStore();
      new ReminderBook(store).set(2, 5_000, "ready");
      new ReminderBook(store).forget(2);  // the alarm went off and posted it
      same("", describe(new ReminderBook(store).toSetAgain(1_000)), "to set again");
    });

    test("entries that cannot be read are dropped", () -> {
      MapStore store = new MapStore();
      store.entries.put("2", "soon\nready");
      store.entries.put("x", "5\nready");
      store.entries.put("4", 17);
      store.entries.put("5", "no time");
      store.entries.put("6", "8000\nfine");
      same("6@8000 fine;", describe(new ReminderBook(store).toSetAgain(10)), "to set again");
      same(set("6"), new TreeSet<>(store.entries.keySet()), "left in the store");
    });
  }

  static final class Answer implements NotificationConsent.Store {
    String answer;

    @Override
    public String answer() {
      return answer;
    }

    @Override
    public void setAnswer(String value) {
      answer = value;
    }
  }

  private static void consentTests() {
    test("the permission is asked for only where it exists, is missing and was never answered",
        () -> {
          Object[][] cases = {
            // sdk, granted, earlier answer, asked
            {32, false, null, false},
            {33, false, null, true},
            {35, false, null, true},
            {33, true, null, false},
            {34, false, "refused", false},
            {34, false, "granted", false},  // granted once, revoked in the settings since
          };
          for (Object[] c : cases) {
            Answer store = new Answer();
            store.answer = (String) c[2];
            boolean asked = new NotificationConsent(store).shouldAsk((Integer) c[0], (Boolean) c[1]);
            same(c[3], asked, "sdk " + c[0] + " granted " + c[1] + " answer " + c[2]);
          }
        });

    test("asked once: not again while the question is open, nor after the answer", () -> {
      Answer store = new Answer();
      NotificationConsent consent = new NotificationConsent(store);
      same(true, consent.shouldAsk(34, false), "first reminder");
      same(false, consent.shouldAsk(34, false), "second reminder, question open");
      consent.answered(false);
      same("refused", store.answer, "remembered");
      same(false, consent.shouldAsk(34, false), "after the answer");
      same(false, new NotificationConsent(store).shouldAsk(34, false), "after a restart");
    });

    test("a question never answered (the app was closed) is asked at the next start", () -> {
      Answer store = new Answer();
      same(true, new NotificationConsent(store).shouldAsk(33, false), "first start");
      same(true, new NotificationConsent(store).shouldAsk(33, false), "next start");
    });
  }

  public static void main(String[] args) {
    work = new File(args[0]);
    work.mkdirs();
    assetTests();
    reminderTests();
    consentTests();
    System.out.println(passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
