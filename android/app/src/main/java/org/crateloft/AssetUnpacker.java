package org.crateloft;

import java.io.BufferedReader;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * Copies the game's pictures, sounds, fonts and texts out of the APK into a
 * folder, where the game reads them as files. The build packs them under
 * "crateloft/" with an index: its first line is the version of the set, every
 * other line one file.
 *
 * <p>Each file is written under a temporary name, synced and renamed into
 * place, so that a file the game finds is always whole; files the index no
 * longer names (an older version's, or a copy cut short) are removed; the
 * version is written last, so that a copy interrupted anywhere is done again
 * on the next start. Uses no Android classes, so that it also runs on a plain
 * JVM.
 */
final class AssetUnpacker {
  /** Opens a file of the set by its name in the index ("index.txt" for the index). */
  interface Source {
    InputStream open(String name) throws IOException;
  }

  /** Told before the first file and after each one. */
  interface Progress {
    void copied(int done, int total);
  }

  static final String INDEX = "index.txt";
  static final String VERSION_FILE = ".version";
  private static final String TEMPORARY = ".part";

  private AssetUnpacker() {}

  /**
   * Brings {@code into} to the set of {@code apk}. Returns true once the folder
   * holds it (at once when it already did), false when {@code cancelled} was
   * set before the end (the folder then does not count as unpacked).
   */
  static boolean unpack(Source apk, File into, Progress progress, AtomicBoolean cancelled)
      throws IOException {
    List<String> index = readIndex(apk);
    if (index.isEmpty()) throw new IOException("the APK has no asset index");
    String version = index.get(0);
    List<String> names = index.subList(1, index.size());
    File versionFile = new File(into, VERSION_FILE);
    if (holds(into, versionFile, version, names)) return true;

    if (!into.isDirectory() && !into.mkdirs()) throw new IOException("cannot create " + into);
    if (versionFile.exists() && !versionFile.delete()) {
      throw new IOException("cannot remove " + versionFile);
    }
    String top = into.getCanonicalPath() + File.separator;
    Set<String> wanted = new HashSet<>();
    for (String name : names) {
      String path = new File(into, name).getCanonicalPath();
      if (!path.startsWith(top)) throw new IOException("asset outside the folder: " + name);
      wanted.add(path);
    }

    byte[] buffer = new byte[1 << 16];
    progress.copied(0, names.size());
    int done = 0;
    for (String name : names) {
      if (cancelled.get()) return false;
      File target = new File(into, name);
      File parent = target.getParentFile();
      if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
        throw new IOException("cannot create " + parent);
      }
      try (InputStream in = apk.open(name)) {
        writeWhole(target, in, buffer);
      }
      progress.copied(++done, names.size());
    }
    if (cancelled.get()) return false;
    removeAllBut(into, wanted);
    writeWhole(versionFile, new ByteArrayInputStream(version.getBytes(StandardCharsets.UTF_8)), buffer);
    return true;
  }

  /** Removes a folder and everything in it (a folder the game no longer uses). */
  static void removeTree(File file) {
    File[] children = file.listFiles();
    if (children != null) {
      for (File child : children) removeTree(child);
    }
    file.delete();  // what cannot be removed stays; it is no longer read
  }

  // The folder holds this version: its record says so and every file is there
  // (a rename lost to a power cut would leave one out).
  private static boolean holds(File into, File versionFile, String version, List<String> names) {
    if (!version.equals(readText(versionFile))) return false;
    for (String name : names) {
      if (!new File(into, name).isFile()) return false;
    }
    return true;
  }

  private static void writeWhole(File target, InputStream in, byte[] buffer) throws IOException {
    File temporary = new File(target.getParentFile(), target.getName() + TEMPORARY);
    boolean moved = false;
    try {
      try (FileOutputStream out = new FileOutputStream(temporary)) {
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        out.getFD().sync();
      }
      moved = temporary.renameTo(target);
      if (!moved) throw new IOException("cannot move " + temporary + " to " + target);
    } finally {
      if (!moved) temporary.delete();
    }
  }

  // Removes every file under `folder` that is not wanted, and folders left empty.
  private static void removeAllBut(File folder, Set<String> wanted) throws IOException {
    File[] children = folder.listFiles();
    if (children == null) return;
    for (File child : children) {
      if (child.isDirectory()) {
        removeAllBut(child, wanted);
        String[] left = child.list();
        if (left != null && left.length == 0 && !child.delete()) {
          throw new IOException("cannot remove " + child);
        }
      } else if (!wanted.contains(child.getCanonicalPath()) && !child.delete()) {
        throw new IOException("cannot remove " + child);
      }
    }
  }

  private static List<String> readIndex(Source apk) throws IOException {
    List<String> lines = new ArrayList<>();
    try (BufferedReader in =
        new BufferedReader(new InputStreamReader(apk.open(INDEX), StandardCharsets.UTF_8))) {
      for (String line; (line = in.readLine()) != null; ) {
        if (!line.isEmpty()) lines.add(line);
      }
    }
    return lines;
  }

  private static String readText(File file) {
    if (!file.isFile()) return null;
    try (InputStream in = new FileInputStream(file)) {
      ByteArrayOutputStream out = new ByteArrayOutputStream();
      byte[] buffer = new byte[256];
      for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
      return new String(out.toByteArray(), StandardCharsets.UTF_8);
    } catch (IOException e) {
      return null;
    }
  }
}
