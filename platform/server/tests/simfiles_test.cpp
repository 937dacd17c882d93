// The files on disk of the simulated datafiles, and the release-7 demo
// server registered in the older backup utility's catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

namespace fs = std::filesystem;
using plat::srv::Bind;
using plat::srv::Database;
using plat::srv::ResolveService;
using plat::srv::Rows;
namespace sim = plat::srv::sim;

class DatafileFiles : public plat::testing::TempEnv {
 protected:
  // Opening a service also creates its database and files when they are missing, so some tests
  // call this for that effect alone.
  std::shared_ptr<Database> Db(const char* service = "DEMO") { return Database::Open(ResolveService(service)); }
  // Opens the service by name on every call, so a test can query one database while it holds
  // another, or reach one it has closed. Values come back as text, which is why counts are
  // compared with "1" or "2".
  Rows On(const char* service, const std::string& sql) {
    Rows r;
    Db(service)->Execute(sql, {}, &r);
    return r;
  }
  // Reads in binary so that contents compare byte for byte. A missing file reads as an empty text,
  // so callers check separately that the file exists.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The files below the folder, by their path inside it.
  static std::vector<std::string> FilesUnder(const fs::path& top) {
    std::vector<std::string> out;
    // With an error code a missing folder gives the end iterator, and so an empty list, instead of
    // an exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_regular_file()) out.push_back(fs::relative(it->path(), top).string());
    // Directory iteration has no set order; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(DatafileFiles, EveryDemoDatafileHasItsSmallFileFromTheStart) {
  const Rows r = On("DEMO", "SELECT name FROM sim_datafile ORDER BY file_id");
  ASSERT_EQ(r.count(), 5u);
  EXPECT_EQ(r.at(2, 0), "/u01/app/tamber/data/DEMO/users01.dbf");
  for (size_t i = 0; i < r.count(); ++i) {
    const std::string path = sim::DatafilePath("DEMO", r.at(i, 0));
    // Stops the test here, since file_size would throw on a missing file.
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_LE(fs::file_size(path), 8192u);
    // rfind with position 0 looks at the start only: it answers 0 when the text begins so and npos
    // otherwise.
    EXPECT_EQ(Slurp(path).rfind("simulated datafile " + r.at(i, 0) + "\n", 0), 0u);
  }
  // Nothing lies outside the database's own folder of files.
  const fs::path files = ResolveService("DEMO").target + ".files";
  EXPECT_EQ(FilesUnder(files).size(), 5u);
}

// The files follow from plain INSERT and UPDATE statements on sim_datafile; the test calls no
// function that makes or moves a file.
TEST_F(DatafileFiles, ACreatedDatafileGetsItsFileARenameMovesItAndANameWithoutAPlaceHasNone) {
  auto db = Db();
  db->Execute("INSERT INTO sim_tablespace (name, status) VALUES ('TOOLS', 'ONLINE')", {});
  // Quotes, a line break and "$(x)" in a name are ordinary characters and still get a file. A name
  // that climbs with "..", one that is not absolute, and a row already marked FILE NOT FOUND get
  // none.
  struct Case {
    const char* name;
    const char* error;
    bool file;
  } cases[] = {
      {"/u03/tools01.dbf", "", true},
      {"/u03/it's \"odd\"\n$(x).dbf", "", true},
      {"/u03/../../../escaped.dbf", "", false},
      {"relative.dbf", "", false},
      {"/u03/lost.dbf", "FILE NOT FOUND", false},
  };
  int id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->Execute("INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes, error)"
                " VALUES (:i, :n, 'TOOLS', 'ONLINE', 1048576, :e)",
                {Bind::Int(":i", ++id), Bind::Text(":n", c.name), Bind::Text(":e", c.error)});
    // The row must be stored in every case: a name without a place for its file does not fail the
    // INSERT.
    EXPECT_EQ(On("DEMO", "SELECT count(*) FROM sim_datafile WHERE file_id = " + std::to_string(id)).at(0, 0), "1");
    if (c.file) {
      EXPECT_TRUE(fs::is_regular_file(sim::DatafilePath("DEMO", c.name)));
    }
  }
  // Joined as it stands to data/demo.db.files, the name would climb out of u03, the files folder
  // and data, and land in dir() itself. The next check looks one folder lower, beside the
  // database.
  EXPECT_FALSE(fs::exists(dir() + "/escaped.dbf"));
  EXPECT_FALSE(fs::exists(fs::path(ResolveService("DEMO").target).parent_path() / "escaped.dbf"));
  EXPECT_FALSE(fs::exists(sim::DatafilePath("DEMO", "/u03/lost.dbf")));

  // Taken before the rename, so that equal contents afterwards show the same file in its new
  // place.
  const std::string before = Slurp(sim::DatafilePath("DEMO", "/u03/tools01.dbf"));
  db->Execute("UPDATE sim_datafile SET name = '/u04/tools01.dbf' WHERE name = '/u03/tools01.dbf'", {});
  EXPECT_FALSE(fs::exists(sim::DatafilePath("DEMO", "/u03/tools01.dbf")));
  EXPECT_EQ(Slurp(sim::DatafilePath("DEMO", "/u04/tools01.dbf")), before);
}

TEST_F(DatafileFiles, ALossRemovesTheFileAndARestorePutsItBack) {
  const std::string users01 = "/u01/app/tamber/data/DEMO/users01.dbf";
  // Opening the database puts the datafiles in place, so there is a file to lose.
  Db();
  const std::string path = sim::DatafilePath("DEMO", users01);
  ASSERT_TRUE(fs::exists(path));
  sim::DamageDatafile("DEMO", users01);
  EXPECT_FALSE(fs::exists(path));
  // A loss shows in the row as well as on disk; both columns are joined into one text to be
  // checked together.
  EXPECT_EQ(On("DEMO", "SELECT status || '|' || error FROM sim_datafile WHERE name = '" + users01 + "'").at(0, 0),
            "RECOVER|FILE NOT FOUND");
  // An unknown datafile is an error when damaged, while PutDatafileFile below answers false for
  // the same name.
  EXPECT_THROW(sim::DamageDatafile("DEMO", "/no/such.dbf"), plat::srv::ServerError);
  EXPECT_TRUE(sim::PutDatafileFile("DEMO", users01));
  EXPECT_TRUE(fs::is_regular_file(path));
  // Restored under another name: the file is in the new place.
  EXPECT_TRUE(sim::PutDatafileFile("DEMO", users01, "/u05/users01.dbf"));
  EXPECT_TRUE(fs::is_regular_file(sim::DatafilePath("DEMO", "/u05/users01.dbf")));
  EXPECT_FALSE(sim::PutDatafileFile("DEMO", "/no/such.dbf"));
  // The new name is what is refused here: the same datafile was put back twice above.
  EXPECT_FALSE(sim::PutDatafileFile("DEMO", users01, "/u05/../../x.dbf"));
}

TEST_F(DatafileFiles, AnEarlierLayoutGainsTheFilesOfItsDatafilesButTheLostOnes) {
  const std::string users02 = "/u02/app/tamber/data/DEMO/users02.dbf";
  {
    auto db = Db();
    // Takes the database back to layout 17: no file triggers, and file 4 marked as lost. The
    // thread's connection is then closed, so that the next On opens the database again and
    // upgrades it.
    db->ExecScript("DROP TRIGGER sim_datafile_file_made; DROP TRIGGER sim_datafile_file_moved;"
                   "UPDATE sim_datafile SET error = 'FILE NOT FOUND' WHERE file_id = 4; PRAGMA user_version = 17;");
    db->CloseThreadConnection();
  }
  // With the whole folder gone, a file found below can only have been made by the upgrade.
  fs::remove_all(ResolveService("DEMO").target + ".files");
  // This must come before the checks on files, because opening the database for this query brings
  // it from 17 to 19.
  EXPECT_EQ(On("DEMO", "PRAGMA user_version").at(0, 0), "19");
  EXPECT_TRUE(fs::exists(sim::DatafilePath("DEMO", "/u01/app/tamber/data/DEMO/users01.dbf")));
  EXPECT_FALSE(fs::exists(sim::DatafilePath("DEMO", users02)));
  // Both triggers dropped above must be back, or datafiles added later would get no files.
  EXPECT_EQ(On("DEMO", "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'sim_datafile_file%'")
                .at(0, 0),
            "2");
}

// Whichever of the pair is used first, the release-7 demo server answers as
// release 7 and is registered with its datafiles in the utility catalog,
// once; the demo password logs on to both.
TEST_F(DatafileFiles, TheRelease7DemoIsRegisteredInTheUtilityCatalog) {
  // Each round opens a different one of the two first, since either order must end in the same
  // registration.
  for (const char* first : {plat::srv::kRelease7DemoService, plat::srv::kUtilityCatalogService}) {
    SCOPED_TRACE(first);
    // The -wal and -shm files go with their databases, so that each round begins with neither.
    // Removing a file that does not exist is no error.
    for (const char* f : {"demo7.db", "wvkcat.db"})
      for (const char* end : {"", "-wal", "-shm"}) fs::remove(dir() + "/data/" + f + end);
    Db(first);
    EXPECT_EQ(On("DEMO7", "SELECT release_code FROM sim_instance WHERE id = 1").at(0, 0), "5");
    EXPECT_EQ(On("DEMO", "SELECT release_code FROM sim_instance WHERE id = 1").at(0, 0), "6");
    EXPECT_EQ(On("WVKCAT", "SELECT version FROM wvk_catalog_version").at(0, 0), "6");
    // Both databases have been opened by now, and still there may be only one row.
    const Rows reg = On("WVKCAT", "SELECT db_name, ts_cid FROM wvk_db");
    ASSERT_EQ(reg.count(), 1u);
    EXPECT_EQ(reg.at(0, 0), "DEMO7");
    const Rows files = On("WVKCAT", "SELECT file_name FROM wvk_dbfile WHERE ts_cid = " + reg.at(0, 1) +
                                        " ORDER BY file_name");
    // Both lists are sorted by name, so they can be compared row by row although they come from
    // two databases.
    const Rows want = On("DEMO7", "SELECT name FROM sim_datafile ORDER BY name");
    ASSERT_EQ(files.count(), want.count());
    for (size_t i = 0; i < want.count(); ++i) EXPECT_EQ(files.at(i, 0), want.at(i, 0));
    EXPECT_EQ(want.at(0, 0).find("/DEMO7/") != std::string::npos, true) << want.at(0, 0);
    for (const char* s : {"DEMO7", "WVKCAT"}) EXPECT_NO_THROW(plat::srv::ServerSession::Logon("SYSTEM", sim::DemoPassword(), s));
  }
}

}  // namespace
