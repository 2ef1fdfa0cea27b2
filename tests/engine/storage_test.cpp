/*
 * Checks a file store bound to one folder: atomic writes, reads, append, copy, rename and remove,
 * the names it accepts, and its default location. The fixture gives each test a folder named after
 * that test and wipes it before and after. Failed calls give a result that tests false and can put
 * a reason in an optional string, which several tests check as well.
 */
#include "engine/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {
namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "/storage-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that was cut off before TearDown may have left files, and the checks for missing files
    // need an empty start.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(StorageTest, WriteAtomicAndReadAllRoundTripAnyBytes) {
  Storage s(dir + "/nested/data");  // the folder is made on demand
  std::string bytes = "{\"a\":1}\n";
  // The length of 10 is needed because the text starts with a NUL; without it the string would be
  // empty. It counts three raw bytes and the seven characters of " binary".
  bytes += std::string("\0\xff\x01 binary", 10);
  bytes += std::string(100000, 'x');
  std::string error;
  ASSERT_TRUE(s.WriteAtomic("saveData.game", bytes, &error)) << error;
  EXPECT_TRUE(s.Exists("saveData.game"));
  EXPECT_EQ(s.ReadAll("saveData.game"), bytes);
  // Far shorter than the first write, so any tail of the old content would show.
  ASSERT_TRUE(s.WriteAtomic("saveData.game", "short"));
  EXPECT_EQ(s.ReadAll("saveData.game"), "short");
  ASSERT_TRUE(s.WriteAtomic("empty", ""));
  // An empty file is a successful read of an empty string, unlike a missing file, whose result
  // tests false.
  EXPECT_EQ(s.ReadAll("empty"), "");
  EXPECT_FALSE(fs::exists(dir + "/nested/data/saveData.game.tmp"));
}

TEST_F(StorageTest, AFailedAtomicWriteLeavesTheOldFileWholeAndSaysWhy) {
  Storage s(dir);
  ASSERT_TRUE(s.WriteAtomic("saveData.game", "old and whole"));
  // The temporary file cannot be created where a folder of that name stands (root included).
  fs::create_directories(dir + "/saveData.game.tmp/inside");
  std::string error;
  EXPECT_FALSE(s.WriteAtomic("saveData.game", "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find("saveData.game"), std::string::npos) << error;
  EXPECT_EQ(s.ReadAll("saveData.game"), "old and whole");
  // Cleaning up after the failure must not delete something the write did not create.
  EXPECT_TRUE(fs::is_directory(dir + "/saveData.game.tmp/inside"));

  // Nor can a file replace a folder.
  fs::create_directories(dir + "/folder/inside");
  // Nothing blocks the temporary name this time, so the next check makes sure no folder.tmp is
  // left behind.
  EXPECT_FALSE(s.WriteAtomic("folder", "x", &error));
  EXPECT_FALSE(fs::exists(dir + "/folder.tmp"));
  EXPECT_TRUE(fs::is_directory(dir + "/folder/inside"));
}

TEST_F(StorageTest, NamesThatLeaveTheFolderAreRefused) {
  Storage s(dir + "/data");
  fs::create_directories(dir + "/data/sub");
  // The folder sub exists, so "sub/file" is not refused merely for lack of a folder. "..hidden"
  // and "x.." are refused too, although a single leading dot passes, as ".hidden" shows below.
  for (const char* bad : {"", ".", "..", "../outside", "sub/file", "/tmp/abs", "a/../b", "..hidden",
                          "x..", "a\\..\\b/c"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(s.PathOf(bad));
    EXPECT_FALSE(s.WriteAtomic(bad, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(s.ReadAll(bad, &error));
    EXPECT_FALSE(s.Exists(bad));
    EXPECT_FALSE(s.Append(bad, "x"));
    EXPECT_FALSE(s.Remove(bad));
  }
  EXPECT_FALSE(fs::exists(dir + "/outside"));
  EXPECT_FALSE(s.PathOf(std::string("a\0b", 3)));  // a name cut short by a NUL is refused
  EXPECT_TRUE(s.PathOf("saveData.game"));
  EXPECT_TRUE(s.PathOf(".hidden"));
}

TEST_F(StorageTest, ReadingWhatIsNotAFileFailsWithAReason) {
  Storage s(dir);
  fs::create_directories(dir + "/folder");
  std::string error;
  EXPECT_FALSE(s.ReadAll("missing", &error));
  EXPECT_FALSE(error.empty());
  // Cleared so that the next check cannot pass on the message of the previous failure.
  error.clear();
  EXPECT_FALSE(s.ReadAll("folder", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(s.Exists("folder"));
  EXPECT_FALSE(s.Exists("missing"));
}

TEST_F(StorageTest, AppendCopyRenameRemove) {
  Storage s(dir);
  ASSERT_TRUE(s.Append("log.jsonl", "a\n"));
  ASSERT_TRUE(s.Append("log.jsonl", "b\n"));
  EXPECT_EQ(s.ReadAll("log.jsonl"), "a\nb\n");
  ASSERT_TRUE(s.Copy("log.jsonl", "copy"));
  EXPECT_EQ(s.ReadAll("copy"), "a\nb\n");
  ASSERT_TRUE(s.Rename("copy", "moved"));
  EXPECT_FALSE(s.Exists("copy"));
  EXPECT_EQ(s.ReadAll("moved"), "a\nb\n");
  std::string error;
  EXPECT_FALSE(s.Rename("copy", "again", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(s.Copy("copy", "again"));
  EXPECT_TRUE(s.Remove("moved"));
  EXPECT_FALSE(s.Remove("moved"));
  EXPECT_FALSE(s.Exists("moved"));
}

TEST(Storage, TheDefaultFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the memory that getenv points to.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/some/where", 1);
  EXPECT_EQ(Storage::DefaultDataPath(), "/some/where/Tillwright/Farm");
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace engine
