// The benchmark programs' command line: --help, refusals, and the values read.
#include "bench/kit/Args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the command-line reader by what it returns, what it stores and what it prints. Each call
// to the helper builds a fresh argument list and result, lets the parser write into that result,
// and captures both output streams as text. The tests expect 0 after help, 2 after a refusal and
// -1 when the program should carry on.
struct Outcome {
  int status = -1;
  bool null = false;
  int runs = 4;
  std::string assets = "default";
  std::string out, err;
};

std::string drain(std::FILE* f) {
  std::rewind(f);
  std::string text;
  // c is an int so that EOF stays distinct from a 0xFF byte.
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);
  return text;
}

Outcome read(std::vector<std::string> words) {
  words.insert(words.begin(), "bench_x");
  std::vector<char*> argv;
  // These pointers go into the strings of words, so words must not change from here until the
  // parser returns.
  for (auto& w : words) argv.push_back(w.data());
  Outcome r;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  r.status = bench::Args("bench_x", "What it measures.")
                 .onOff("--null", r.null, "the null renderer")
                 .number("--runs", r.runs, 1, "runs")
                 .folder(r.assets, "ASSETS", "the assets folder")
                 .read(int(argv.size()), argv.data(), out, err);
  r.out = drain(out);
  r.err = drain(err);
  return r;
}

TEST(BenchArgs, HelpNamesEveryOptionAndExitsAtOnce) {
  // --bogus comes after --help, so status 0 shows that parsing stopped before reaching it.
  const Outcome r = read({"--null", "--help", "--bogus"});
  EXPECT_EQ(r.status, 0);
  for (const char* flag : {"--null", "--runs N", "ASSETS", "--help"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(BenchArgs, RefusesWhatItDoesNotKnowInsteadOfTakingItAsTheFolder) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "no-such-assets-7").string();
  const std::string here = std::filesystem::temp_directory_path().string();
  struct Case {
    std::vector<std::string> words;
    const char* named;  // in the refusal
  };
  // The c_str() pointers stay valid because missing and here outlive the loop.
  for (const Case& c : std::vector<Case>{{{"--nul"}, "--nul"},
                                         {{"-n"}, "-n"},
                                         {{"--runs"}, "--runs"},
                                         {{"--runs", "four"}, "four"},
                                         {{"--runs", "3x"}, "3x"},
                                         {{missing}, missing.c_str()},
                                         {{here, here}, here.c_str()}}) {
    const Outcome r = read(c.words);
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // The first newline must be the last character. Empty text would pass too, since npos equals
    // size_t(0) - 1, but the check above rules that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
  EXPECT_EQ(read({"--nul"}).assets, "default");
}

TEST(BenchArgs, ReadsSwitchesNumbersWithTheirFloorAndAFolder) {
  const std::string here = std::filesystem::temp_directory_path().string();
  Outcome r = read({"--null", "--runs", "7", here});
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(r.null);
  EXPECT_EQ(r.runs, 7);
  EXPECT_EQ(r.assets, here);
  // 0 lies below the floor of 1, so it is raised to 1 and not refused.
  r = read({"--runs", "0"});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.runs, 1);
  EXPECT_FALSE(r.null);
  EXPECT_EQ(r.assets, "default");
}

}  // namespace
