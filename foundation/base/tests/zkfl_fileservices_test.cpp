#include "zkfl_fileservices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_test_support.h"

namespace {

using zkut_test::ManagerEnv;
using FS = ZKFL_FileServices;

class FileServices : public ManagerEnv {
 protected:
  static std::string Construct(const std::string& name, const std::string& def, long no_check = 1) {
    ZKST_String out;
    FS::ConstructFilename(out, ZKST_String(name), ZKST_String(def), no_check);
    return out.Text();
  }
  static long PendingNumber() {
    const ZKMM_Message* m = ZKMM_Message::Pending(0);
    return m ? m->Id() : 0;
  }
  static std::string PendingText() {
    auto* m = const_cast<ZKMM_Message*>(ZKMM_Message::Pending(0));
    return m ? m->Message().Text() : std::string();
  }
};

TEST_F(FileServices, ConstructFilename) {
  SetReg("", "HOME", "/app");
  struct Case {
    const char* name;
    const char* def;
    const char* expected;
  } cases[] = {
      {"con", "/x/y.txt", "con"},
      {"CON", "/x/y.txt", "/x/CON.txt"},
      {"sub", "/rules/main.kbl", "/rules/sub.kbl"},
      {"${home}log/x.txt", "", "/app/log/x.txt"},
      {"report", ".lis", "report.lis"},
      {"a.txt", "*.*", "a.txt"},
      {"", "/data/x.txt", "/data/x.txt"},
      {"  a\\b\\c.d  ", "", "a/b/c.d"},
      {"name", "${home}", "/app/name"},
  };
  for (const Case& c : cases) EXPECT_EQ(Construct(c.name, c.def), c.expected) << c.name;
}

TEST_F(FileServices, ConstructFilenameChecksExistence) {
  const std::string there = WriteFile("there.txt", "x");
  EXPECT_EQ(Construct("there", path("x.txt"), 0), there);
  try {
    Construct("absent", path("x.txt"), 0);
    ADD_FAILURE() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
    EXPECT_EQ(PendingText(), "No file " + path("absent.txt"));
  }
}

TEST(FileNames, SplitJoinAndSlashes) {
  ZKST_String d, dir, n, e, out;
  FS::ParseFilespec(ZKST_String("/a/b.c/name.tar.gz"), d, dir, n, e);
  EXPECT_EQ(d.Text(), "");
  EXPECT_EQ(dir.Text(), "/a/b.c/");
  EXPECT_EQ(n.Text(), "name.tar");
  EXPECT_EQ(e.Text(), ".gz");
  struct Case {
    const char* full_name;
    long parts;
    const char* expected;
  } cases[] = {{"/a/b.txt", 12, "b.txt"},
               {"/a/b.txt", 3, "/a/"},
               {"b", 2, ""},
               {"x\\y/z.q", 6, "x\\y/z"},
               {".profile", 8, ".profile"}};
  for (const Case& c : cases) {
    FS::ExtractFilename(out, ZKST_String(c.full_name), c.parts);
    EXPECT_EQ(out.Text(), c.expected) << c.full_name << " " << c.parts;
  }
  FS::CopyFilespec(out, ZKST_String("/a/b.txt"), ZKST_String(".lis"));
  EXPECT_EQ(out.Text(), "/a/b.lis");
  FS::CopyFilespec(out, ZKST_String("/a/b.txt"), ZKST_String("c\\d\\"));
  EXPECT_EQ(out.Text(), "c/d/b.txt");
  ZKST_String t("a/b\\c\xC3\xA9/");
  FS::FixSlashes(t, 0);
  EXPECT_EQ(t.Text(), "a\\b\\c\xC3\xA9\\");
  FS::FixSlashes(t, 1);
  EXPECT_EQ(t.Text(), "a/b/c\xC3\xA9/");
  FS::XlateString(out, ZKST_String("a\nb\r\n\fc"));
  EXPECT_EQ(out.Text(), "a\r\nb\r\nc");
}

TEST_F(FileServices, DefaultDirectory) {
  ZKST_String out;
  FS::GetDefaultDirectory(out);
  EXPECT_EQ(out.Text(), path("tamber") + "/");
  FS::PutDefaultDirectory(ZKST_String(path("other/")));
  const std::string key = std::string(plat::testing::kSettingsRoot) + "\\KRVMGR1.5.5";
  EXPECT_EQ(plat::reg::QueryString(plat::reg::Root::LocalMachine, key, "DEFAULT_DIRECTORY"), path("other/"));
  FS::GetDefaultDirectory(out);
  EXPECT_EQ(out.Text(), path("other/"));
  FS::PutDefaultDirectory(ZKST_String(path("loses/last")));  // no separator: "last" is a file name
  FS::GetDefaultDirectory(out);
  EXPECT_EQ(out.Text(), path("loses/"));
}

TEST_F(FileServices, WorkDirectoryAndValidLocation) {
  ZKST_String out;
  FS::WorkDirectory(out);
  EXPECT_EQ(out.Text(), path("tamber/fenrod/temp/"));
  // An unusable scratch path passes on to HOME.
  SetReg("", "SCRATCH_PATH", path("no/such/dir"));
  SetEnv("HOME", path("home"));
  plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "HOME");
  FS::WorkDirectory(out);
  EXPECT_EQ(out.Text(), path("home/"));
  struct Case {
    std::string dir;
    long valid;
  } cases[] = {{path("home/") + "  ", 1}, {path("no/such/"), 0}, {WriteFile("plain", "x") + "/", 0}};
  for (Case& c : cases) {
    ZKST_String d(c.dir);
    EXPECT_EQ(FS::ValidLocation(d), c.valid) << c.dir;
  }
  ZKST_String trimmed(path("home/") + "  ");
  FS::ValidLocation(trimmed);
  EXPECT_EQ(trimmed.Text(), path("home/"));
  EXPECT_FALSE(FS::FileExists(ZKST_String(path("home/zktmp.tmp"))));
  // No candidate: 7004.
  SetEnv("HOME", path("no/such/home"));
  SetEnv("PATH", "/usr/bin:/bin");
  try {
    FS::WorkDirectory(out);
    ADD_FAILURE() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7004);
  }
}

TEST_F(FileServices, MktempCreatesNewFilesExclusively) {
  const std::string dir = path("tamber/fenrod/temp/");
  WriteFile("tamber/fenrod/temp/zktmp1.tmp", "taken");
  FS::m_mktemp_file_number = 0;
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) {
    ZKST_String out;
    FS::Mktemp(out, ZKST_String());
    names.push_back(out.Text());
  }
  const std::vector<std::string> expected = {dir + "zktmp0.tmp", dir + "zktmp2.tmp", dir + "zktmp3.tmp",
                                             dir + "zktmp4.tmp", dir + "zktmp5.tmp", dir + "zktmp6.tmp",
                                             dir + "zktmp7.tmp", dir + "zktmp8.tmp", dir + "zktmp9.tmp",
                                             dir + "zktmpa.tmp", dir + "zktmpb.tmp"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile(dir + "zktmp1.tmp"), "taken");
  for (const std::string& n : names) {
    struct stat st;
    ASSERT_EQ(::stat(n.c_str(), &st), 0) << n;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << n;
    EXPECT_EQ(st.st_size, 0) << n;
  }
  // The mask of the setting, with the default's extension where the mask has none.
  SetReg("", "TEMPFILE_MASK", "job%1");
  ZKST_String out;
  FS::Mktemp(out, ZKST_String(".lis"));
  EXPECT_EQ(out.Text(), dir + "jobc.lis");
  // A planted link is never followed: its name is skipped.
  ASSERT_EQ(::symlink(path("target").c_str(), (dir + "jobd.lis").c_str()), 0);
  FS::Mktemp(out, ZKST_String(".lis"));
  EXPECT_EQ(out.Text(), dir + "jobe.lis");
  EXPECT_FALSE(FS::FileExists(ZKST_String(path("target"))));
}

TEST_F(FileServices, CopyFile) {
  const std::string src = WriteFile("src.txt", "one\ntwo\n");
  const std::string dst = WriteFile("dst.txt", "old\n");
  FS::CopyFileA(ZKST_String(dst), ZKST_String(src), 1);
  EXPECT_EQ(ReadFile(dst), "old\none\ntwo\n");
  FS::CopyFileA(ZKST_String(dst), ZKST_String(src), 0);
  EXPECT_EQ(ReadFile(dst), "one\ntwo\n");
  // A missing source: the error names it and the destination keeps its text.
  try {
    FS::CopyFileA(ZKST_String(dst), ZKST_String(path("absent")), 0);
    ADD_FAILURE() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
    EXPECT_EQ(PendingText(), "No file " + path("absent"));
  }
  EXPECT_EQ(ReadFile(dst), "one\ntwo\n");
  ZKMM_Message::Purge();
  try {
    FS::CopyFileA(ZKST_String(path("no/dir/dst")), ZKST_String(src), 0);
    ADD_FAILURE() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
    EXPECT_EQ(PendingText(), "No file " + path("no/dir/dst"));
  }
}

TEST_F(FileServices, SizeExistenceAndDeletion) {
  const std::string f = WriteFile("sized", std::string(5000, 'z'));
  EXPECT_EQ(FS::FileSize(ZKST_String(f)), 5000u);
  EXPECT_EQ(FS::FileExists(ZKST_String(f)), 1);
  FS::DeleteFileA(ZKST_String(f));
  EXPECT_EQ(FS::FileExists(ZKST_String(f)), 0);
  FS::DeleteFileA(ZKST_String(f));  // already gone: no report
  try {
    FS::FileSize(ZKST_String(f));
    ADD_FAILURE() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
  }
  // A directory is never removed.
  ASSERT_EQ(::mkdir(path("keep").c_str(), 0700), 0);
  FS::DeleteFileA(ZKST_String(path("keep")));
  EXPECT_EQ(FS::FileExists(ZKST_String(path("keep"))), 1);
}

TEST(FileNameList, ByHash) {
  const ZKST_String a("/rules/a.kbl"), b("/rules/b.kbl");
  const long before = FS::FilenameCount();
  ZKFL_Hash* ea = FS::AddFilename(a);
  ASSERT_NE(ea, nullptr);
  EXPECT_EQ(FS::AddFilename(a), ea);
  FS::AddFilename(b);
  EXPECT_EQ(FS::FilenameCount(), before + 2);
  EXPECT_EQ(FS::Filename_by_hash(a.ComputeHash()), ea);
  EXPECT_EQ(ea->Filename().Text(), "/rules/a.kbl");
  EXPECT_EQ(FS::Filename_by_hash(b.ComputeHash())->Filename().Text(), "/rules/b.kbl");
  uint32_t unused = 1;
  while (FS::Filename_by_hash(unused)) ++unused;
  EXPECT_EQ(FS::Filename_by_hash(unused), nullptr);
  ZKFL_Hash copy(*ea), assigned;
  assigned = copy;
  EXPECT_EQ(assigned.Hash(), a.ComputeHash());
  std::unique_ptr<ZKEL_Element> clone(ea->Clone());
  EXPECT_EQ(static_cast<ZKFL_Hash*>(clone.get())->Filename().Text(), "/rules/a.kbl");
}

}  // namespace
