package org.crateloft;

import android.content.res.AssetManager;
import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * Copies the game's pictures, sounds, fonts and texts out of the APK into a
 * folder, where the game reads them as files. The build packs them under
 * "crateloft/" with an index: its first line is the version of the set, every
 * other line one file. A set already unpacked (same version) is left alone; the
 * version is written last, so an interrupted copy is done again next time.
 */
final class AssetUnpacker {
  private static final String ROOT = "crateloft";
  private static final String VERSION_FILE = ".version";

  private AssetUnpacker() {}

  static void unpack(AssetManager apk, File into) throws IOException {
    List<String> index = readIndex(apk);
    if (index.isEmpty()) throw new IOException("the APK has no asset index");
    String version = index.get(0);
    File versionFile = new File(into, VERSION_FILE);
    if (version.equals(readText(versionFile))) return;

    byte[] buffer = new byte[1 << 16];
    String top = into.getCanonicalPath() + File.separator;
    for (String name : index.subList(1, index.size())) {
      File target = new File(into, name);
      if (!target.getCanonicalPath().startsWith(top)) {
        throw new IOException("asset outside the folder: " + name);
      }
      File parent = target.getParentFile();
      if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
        throw new IOException("cannot create " + parent);
      }
      try (InputStream in = apk.open(ROOT + "/" + name);
          OutputStream out = new FileOutputStream(target)) {
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
      }
    }
    try (OutputStream out = new FileOutputStream(versionFile)) {
      out.write(version.getBytes(StandardCharsets.UTF_8));
    }
  }

  private static List<String> readIndex(AssetManager apk) throws IOException {
    List<String> lines = new ArrayList<>();
    try (BufferedReader in =
        new BufferedReader(
            new InputStreamReader(apk.open(ROOT + "/index.txt"), StandardCharsets.UTF_8))) {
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
