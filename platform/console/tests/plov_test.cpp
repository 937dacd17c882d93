/*
 * Checks the backup tool at three levels: its command parser alone, its Main called in-process
 * against a simulated server, and the built programs started through the shell. The in-process
 * tests write a command file, run the tool on it, and then compare the exit code, the output and
 * the rows left in the server's tables. Cases in a table often build on one another, because the
 * server keeps its state from one run to the next within a test. Reordering or removing a case can
 * therefore break later ones and the final counts.
 */
#include "plat/console/plov.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <plat/server/database.h>
#include <plat/server/services.h>
#include <plat/server/simulator.h>
#include <plat/testing/fixture.h>

namespace {

using plat::console::plov::ParseCommands;

TEST(PlovCommands, TheRunBlockSplitsIntoCommands) {
  // The input mixes line breaks, extra blanks and commands sharing a line, to show that only the
  // semicolon ends a command. The run block's own braces appear in no command.
  auto cmds = ParseCommands(
      "run {  allocate channel c1 type disk format 'd:\\b_%U'; \nset command id to '1:2HXK0007';\n"
      "backup incremental level 0\n   ( tablespace 'USERS', 'O''BRIEN' tag 'T1' );\n} \n");
  ASSERT_EQ(cmds.size(), 3u);
  // A quoted word keeps its quotes and its backslash, so whoever uses the word has to unquote it.
  EXPECT_EQ(cmds[0].words,
            (std::vector<std::string>{"allocate", "channel", "c1", "type", "disk", "format", "'d:\\b_%U'"}));
  // The text of a command comes without the blanks around it and without its semicolon.
  EXPECT_EQ(cmds[1].text, "set command id to '1:2HXK0007'");
  // Parentheses and commas are words of their own even with no blank beside them. A doubled quote
  // does not end the string, so 'O''BRIEN' stays one word with both quotes kept.
  EXPECT_EQ(cmds[2].words, (std::vector<std::string>{"backup", "incremental", "level", "0", "(", "tablespace",
                                                     "'USERS'", ",", "'O''BRIEN'", "tag", "'T1'", ")"}));
}

TEST(PlovCommands, MalformedFilesAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"run { backup full ( database ) }", "line 1: a command is not ended with \";\""},
      {"run { backup ( tablespace 'USERS );\n}", "line 2: a quote is not closed"},
      {"run { recover database;", "the run block is not closed"},
      {"} ", "line 1: \"}\" without \"run {\""},
  };
  for (const Case& c : cases) {
    try {
      ParseCommands(c.text);
      // Reached only when the parser accepted the text, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

}  // namespace

// The tool on the demo server, called as the agent calls it.
namespace {

// Gives each test the demo service with a user BKUSER whose password is pw1, the logon that the
// default arguments of Run use.
class PlovRun : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    plat::srv::sim::SetUser("DEMO", "BKUSER", "pw1", true);
  }
  // Writes the commands to the file "cmd" and calls the tool in-process, with input standing for
  // its standard input. A caller that passes its own argv must name the command file in it, since
  // Run adds nothing to a list that is not empty.
  int Run(const std::string& commands, std::string* out, std::vector<std::string> argv = {},
          const std::string& input = "") {
    std::string file = WriteFile("cmd", commands);
    // The quotes around the file name are part of the argument itself, so the tool has to strip
    // them before it opens the file.
    if (argv.empty()) argv = {"plov", "target", "BKUSER/pw1@DEMO", "cmdfile", "\"" + file + "\"", "nocatalog"};
    return plat::console::plov::Main(argv, input, out);
  }
  // The argument goes into the statement as it is, so callers can append a WHERE clause to the
  // table name. The count comes back as text, hence the comparisons with "1" and "9".
  std::string Count(const std::string& table) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute("SELECT count(*) FROM " + table, {}, &r);
    return r.at(0, 0);
  }
};

TEST_F(PlovRun, CommandsActOnTheServerOrFailWithTheErrorStack) {
  // The order matters. The copy tagged T made by the second case is what the third switches to,
  // after which the datafile is known as /b/u.cpy, the name the fourth uses. The restore in the
  // fifth needs the backup set made by the first.
  struct Case {
    const char* commands;
    int rc;
    const char* text;  // a line of the output
  } cases[] = {
      {"run { allocate channel c1 type disk;\nbackup full ( tablespace 'USERS' );\n}", 0,
       "including tablespace USERS in backup set"},
      {"run { allocate channel c1 type disk;\n copy datafile  '/u01/app/tamber/data/DEMO/users01.dbf' to '/b/u.cpy' "
       "tag 'T' ;\n}",
       0, "channel c1: copied datafile /u01/app/tamber/data/DEMO/users01.dbf to /b/u.cpy"},
      {"run { switch datafile '/u01/app/tamber/data/DEMO/users01.dbf' to datafilecopy  tag 'T';\n}", 0,
       "switched datafile /u01/app/tamber/data/DEMO/users01.dbf to datafile copy /b/u.cpy"},
      {"run { switch datafile '/b/u.cpy' to datafilecopy '/b/other';\n}", 1,
       "PLOV-03009: no copy of datafile /b/u.cpy matches the switch"},
      {"run { allocate channel c1 type disk;\nrestore ( tablespace 'USERS' );\nrecover tablespace 'USERS';\n}", 0,
       "media recovery complete"},
      {"run { allocate channel c1 type disk;\nrestore ( datafile '/u01/app/tamber/data/DEMO/system01.dbf' );\n}", 1,
       "PLOV-03009: no backup of datafile /u01/app/tamber/data/DEMO/system01.dbf found to restore"},
      {"run { allocate channel c1 type disk;\nbackup full ( tablespace 'NOPE' );\n}", 1,
       "PLOV-03009: tablespace 'NOPE' does not exist in the target database"},
      {"run { backup full ( database );\n}", 1, "PLOV-03009: no channel is allocated for the backup"},
      {"run { backup full ( database ) }", 1,
       "PLOV-00558: error while parsing the command file: line 1: a command is not ended with \";\""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.commands, &out), c.rc) << c.commands;
    // The added line break requires the text to reach the end of its line, so a longer message
    // does not match.
    EXPECT_NE(out.find(std::string(c.text) + "\n"), std::string::npos) << out;
    // PLOV-00569 must be there exactly when the run failed: a missing error stack and a stray one
    // both fail the check.
    EXPECT_EQ(out.find("PLOV-00569") != std::string::npos, c.rc != 0) << out;
  }
  // Three cases after the first also ask for a backup, but they fail and must leave no set behind.
  EXPECT_EQ(Count("plov_backup_set"), "1");
  EXPECT_EQ(Count("plov_copy"), "1");
  // All nine cases are counted, the failed ones too, even the last, whose command file could not
  // be parsed.
  EXPECT_EQ(Count("plov_run"), "9");
  // The switch renamed the datafile in the server's own table, not just in the tool's records.
  EXPECT_EQ(Count("sim_datafile WHERE name = '/b/u.cpy'"), "1");
}

// A lost datafile: restored from the latest backup that holds it (its own,
// its tablespace's or the database's), under a new name when one is set, and
// online again only once it is recovered.
TEST_F(PlovRun, RestoreAndRecoverBringADamagedDatafileBack) {
  const std::string users01 = "/u01/app/tamber/data/DEMO/users01.dbf";
  // Joins three columns into one text, so a single comparison covers them: "ONLINE|0|" is a
  // healthy file with no error, and "none" means that no datafile has this name.
  auto state = [&](const std::string& file) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute("SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = :n",
                {plat::srv::Bind::Text(":n", file)}, &r);
    return r.count() ? r.at(0, 0) : std::string("none");
  };
  std::string out;
  // DatafilePath turns the server's name for a file into the real path under the test's
  // environment. The name itself does not exist on the machine.
  auto onDisk = [](const std::string& file) {
    return std::filesystem::is_regular_file(plat::srv::sim::DatafilePath("DEMO", file));
  };
  // Opened for its effect alone, as the handle is dropped at once: the datafile is expected on
  // disk right after this.
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  EXPECT_TRUE(onDisk(users01));
  plat::srv::sim::DamageDatafile("DEMO", users01);
  EXPECT_EQ(state(users01), "RECOVER|1|FILE NOT FOUND");
  EXPECT_FALSE(onDisk(users01));
  // Nothing to restore from yet, and a lost file is not recovered.
  const std::string restore = "run { allocate channel c1 type disk;\nrestore ( datafile '" + users01 + "' );\n}";
  EXPECT_EQ(Run(restore, &out), 1);
  EXPECT_NE(out.find("PLOV-03009: no backup of datafile " + users01 + " found to restore\n"), std::string::npos) << out;
  // No channel is allocated here, and the refusal is still about the missing file: recovery needs
  // none, unlike backup and restore.
  EXPECT_EQ(Run("run { recover  datafile '" + users01 + "';\n}", &out), 1);
  EXPECT_NE(out.find("cannot be recovered (FILE NOT FOUND): restore it first"), std::string::npos) << out;
  EXPECT_EQ(state(users01), "RECOVER|1|FILE NOT FOUND");

  // The backup succeeds although users01 is still missing. Its tag WEEK is what the restore
  // further down asks for, and its time is what the refused cases are measured against.
  ASSERT_EQ(Run("run { allocate channel c1 type disk;\nbackup full ( tablespace 'USERS' tag 'WEEK' );\n}", &out), 0)
      << out;
  // Each case fails for a reason of its own. The set just made has the tag WEEK, not OTHER, and is
  // far later than 1998, so neither the tag nor the time limit finds it. February 30 and
  // 1998-02-14 are both unreadable, one as a date and the other as a format. A new name ending in
  // a slash lacks the file part.
  struct Case {
    std::string commands;
    int rc;
    std::string text;
  } refused[] = {
      {"run { allocate channel c1 type disk;\nrestore ( datafile '" + users01 + "' from tag 'OTHER' );\n}", 1,
       "found to restore with the tag OTHER"},
      {"run { allocate channel c1 type disk;\nset until time 'Feb 14 1998 13:05:00';\nrestore ( datafile '" + users01 +
           "' );\n}",
       1, "found to restore before 1998-02-14 13:05:00"},
      {"run { allocate channel c1 type disk;\nset until time 'Feb 14 2998 13:05:00';\n}", 1, "is in the future"},
      {"run { allocate channel c1 type disk;\nset until time 'Feb 30 1998 13:05:00';\n}", 1, "cannot be read"},
      {"run { allocate channel c1 type disk;\nset until time '1998-02-14';\n}", 1, "cannot be read"},
      {"run { allocate channel c1 type disk;\nset newname for datafile '" + users01 + "' to '/new/';\n}", 1,
       "names no file"},
      {"run { allocate channel c1 type disk;\nrestore ( database );\n}", 1, "the database is open"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Run(c.commands, &out), c.rc) << c.commands;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
  // None of the refused runs may have changed the datafile on its way to the error.
  EXPECT_EQ(state(users01), "RECOVER|1|FILE NOT FOUND");

  // The new name has to be set before the restore that uses it, and the switch comes last to make
  // the database use the restored file. The mixed \n\r line ends must count as plain white space.
  ASSERT_EQ(Run("run { allocate channel c1 type disk;\nset newname for datafile '" + users01 +
                    "' to '/u03/users01.dbf'; \n\rrestore ( datafile '" + users01 +
                    "' from tag 'WEEK' );\n\rswitch datafile all; \n\r}",
                &out),
            0)
      << out;
  EXPECT_NE(out.find("restoring datafile " + users01 + " to /u03/users01.dbf from backup set"), std::string::npos)
      << out;
  // The row now goes by the new name, so the old one finds nothing.
  EXPECT_EQ(state(users01), "none");
  // The error is gone because the file exists again, but the file stays offline: a restore alone
  // does not clear needs_recovery.
  EXPECT_EQ(state("/u03/users01.dbf"), "RECOVER|1|");
  // The restore put the file back, in its new place.
  EXPECT_TRUE(onDisk("/u03/users01.dbf"));
  EXPECT_FALSE(onDisk(users01));
  ASSERT_EQ(Run("run { allocate channel c1 type disk;\nrecover  datafile '/u03/users01.dbf';\n}", &out), 0) << out;
  EXPECT_NE(out.find("media recovery complete\n"), std::string::npos) << out;
  EXPECT_EQ(state("/u03/users01.dbf"), "ONLINE|0|");
  // The other file of the tablespace was never touched.
  EXPECT_EQ(state("/u02/app/tamber/data/DEMO/users02.dbf"), "ONLINE|0|");
}

// A lost file the operator copied back into place is found again by the
// recovery, which brings it online without a restore.
TEST_F(PlovRun, ALostFileCopiedBackIsRecoveredWithoutARestore) {
  const std::string users01 = "/u01/app/tamber/data/DEMO/users01.dbf";
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  const std::string path = plat::srv::sim::DatafilePath("DEMO", users01);
  // The copy has to be taken before the damage, which removes the file.
  std::filesystem::copy_file(path, path + ".copy");
  plat::srv::sim::DamageDatafile("DEMO", users01);
  std::string out;
  const std::string recover = "run { recover  datafile '" + users01 + "';\n}";
  EXPECT_EQ(Run(recover, &out), 1);
  EXPECT_NE(out.find("cannot be recovered (FILE NOT FOUND): restore it first"), std::string::npos) << out;
  // By default copy_file fails when the target exists, so this step also relies on the file having
  // been removed.
  std::filesystem::copy_file(path + ".copy", path);
  // The same command as before now succeeds, with no backup ever made, so the tool must look at
  // the disk again and not trust the error stored earlier.
  ASSERT_EQ(Run(recover, &out), 0) << out;
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  plat::srv::Rows r;
  db->Execute("SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = :n",
              {plat::srv::Bind::Text(":n", users01)}, &r);
  EXPECT_EQ(r.at(0, 0), "ONLINE|0|");
}

TEST_F(PlovRun, LogonsAndArgumentsAreChecked) {
  // This is the file that Run writes before it calls the tool, so it exists by the time the
  // argument lists below are read.
  const std::string cmd = path("cmd");
  // A logon without a password can be completed from standard input: "arg 2 15" says that the next
  // 15 characters, BKUSER/pw1@DEMO, replace argument 2, with the program name counted as 0. Index
  // 9 lies beyond the five arguments given and is refused. An argument quoted in an error has its
  // password masked; in BKUSER/pw@1x the part after the sign is hidden as well, not shown as a
  // service.
  struct Case {
    std::vector<std::string> argv;
    std::string input;
    int rc;
    std::string text;
  } cases[] = {
      {{"plov", "target", "BKUSER/@DEMO", "cmdfile", cmd},
       "arg 2 15\nBKUSER/pw1@DEMO\nend\n",
       0,
       "connected to target database: DEMO"},
      {{"plov", "target", "BKUSER/bad@DEMO", "cmdfile", cmd},
       "",
       1,
       "PLOV-04005: error from target database: QMR-01017: invalid user name or password; logon denied"},
      {{"plov", "target", "BKUSER/@DEMO", "cmdfile", cmd},
       "arg 9 3\nabc\nend\n",
       1,
       "PLOV-00552: the arguments on standard input cannot be read"},
      {{"plov", "target", "BKUSER/pw1@DEMO", "cmdfile", cmd, "verbose"},
       "",
       1,
       "PLOV-00552: syntax error in the command line arguments: \"verbose\""},
      {{"plov", "BKUSER/pw1@DEMO", "cmdfile", cmd},
       "",
       1,
       "PLOV-00552: syntax error in the command line arguments: \"BKUSER/********@DEMO\""},
      {{"plov", "BKUSER/@DEMO", "cmdfile", cmd},
       "arg 1 15\nBKUSER/pw1@DEMO\nend\n",
       1,
       "PLOV-00552: syntax error in the command line arguments: \"BKUSER/********@DEMO\""},
      {{"plov", "BKUSER/pw@1x", "cmdfile", cmd},
       "",
       1,
       "PLOV-00552: syntax error in the command line arguments: \"BKUSER/********\""},
      {{"plov", "target", "BKUSER/pw1@DEMO"}, "", 1, "PLOV-00552: no command file was given"},
      {{"plov", "target", "BKUSER/pw1@DEMO", "cmdfile", cmd + ".missing"},
       "",
       1,
       "PLOV-00554: the command file \"" + cmd + ".missing\" cannot be opened"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run("run { report need backup days 3 database;\n}", &out, c.argv, c.input), c.rc) << c.text;
    EXPECT_NE(out.find(c.text + "\n"), std::string::npos) << out;
    // The password must stay out of the output in every case, also when it arrived on standard
    // input or sits in the argument that the error quotes.
    EXPECT_EQ(out.find("pw1"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

// With a recovery catalog: the target is registered once, and its backups are
// recorded in the catalog; a catalog without its schema is refused.
class PlovCatalog : public PlovRun {
 protected:
  void SetUp() override {
    PlovRun::SetUp();
    // The stream is a temporary, closed at the end of this statement, so the new services are in
    // the file before SetUser names them.
    std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\nBARE = sqlite:bare.db\n";
    plat::srv::sim::SetUser("CATALOG", "RCAT", "rc pw", false);
    plat::srv::sim::SetUser("BARE", "RCAT", "rc pw", false);
    // Only CATALOG gets the schema. BARE has the same user and password, so a logon there succeeds
    // and the missing schema is what fails.
    plat::srv::sim::CreateRecoveryCatalog("CATALOG");
  }
  // The file is written here to learn its path for the argument list; Run then writes the same
  // commands to it again. The catalog logon stays one argument despite the blank in its password.
  int RunWith(const std::string& catalog, const std::string& commands, std::string* out) {
    std::string file = WriteFile("cmd", commands);
    return Run(commands, out, {"plov", "target", "BKUSER/pw1@DEMO", "rcvcat", catalog, "cmdfile", file});
  }
  // Does what Count does, but in the catalog's own database, so it sees only what the tool
  // recorded there.
  std::string CatalogCount(const std::string& table) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    plat::srv::Rows r;
    db->Execute("SELECT count(*) FROM " + table, {}, &r);
    return r.at(0, 0);
  }
};

TEST_F(PlovCatalog, RegistrationComesFirstAndBackupsAreRecordedInTheCatalog) {
  const std::string backup = "run { allocate channel c1 type disk;\nbackup full ( tablespace 'USERS' ) tag 'W1';\n}";
  // The order carries the test: the same backup is refused before registration and accepted after
  // it, and the second registration fails only because the first one worked.
  struct Case {
    std::string catalog;
    std::string commands;
    int rc;
    const char* text;
  } cases[] = {
      {"RCAT/rc pw@CATALOG", backup, 1, "PLOV-03009: PLOV-20001: target database not found in recovery catalog"},
      {"RCAT/rc pw@BARE", "register database;", 1,
       "PLOV-04004: error from recovery catalog database: PLOV-06428: recovery catalog is not installed"},
      {"RCAT/rc pw@CATALOG", "register database;", 0, "database registered in recovery catalog"},
      {"RCAT/rc pw@CATALOG", "register database;", 1,
       "PLOV-03009: PLOV-20002: target database already registered in recovery catalog"},
      {"RCAT/rc pw@CATALOG", backup, 0, "including tablespace USERS in backup set"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunWith(c.catalog, c.commands, &out), c.rc) << c.catalog << " " << c.commands;
    EXPECT_NE(out.find(std::string(c.text) + "\n"), std::string::npos) << out;
  }
  // One row after two attempts on CATALOG, so the refused second registration added nothing.
  EXPECT_EQ(CatalogCount("rc_database"), "1");
  // The backup refused before registration left no trace, otherwise there would be two sets with
  // this tag.
  EXPECT_EQ(CatalogCount("rc_backup_set WHERE tag = 'W1' AND backup_type = 'FULL'"), "1");
  EXPECT_EQ(CatalogCount("rc_backup_object WHERE object_kind = 'tablespace' AND object_name = 'USERS'"), "1");
  // Without a catalog there is nothing to register in.
  std::string out;
  // The default arguments of Run include nocatalog.
  EXPECT_EQ(Run("register database;", &out), 1);
  EXPECT_NE(out.find("PLOV-06171: not connected to a recovery catalog database\n"), std::string::npos) << out;
}

}  // namespace

// The program's own options, apart from the tool's words.
TEST(PlovProgram, HelpGoesToTheStandardOutputAndAnUnknownOptionIsNamed) {
  // Both streams are compared whole, so help must leave the error stream empty and an unknown
  // option must print nothing on the standard output. That option ends with status 2, while a run
  // that fails in the tool ends with 1.
  struct Case {
    const char* program;
    std::string args;
    int status;
    std::string out, err;
  };
  const std::string dir = ::testing::TempDir();
  const Case cases[] = {
      {TAMBER_PLOV_PROGRAM, "--help", 0,
       "usage: plov target USER@SERVICE [rcvcat USER@SERVICE | nocatalog] cmdfile FILE [debug]\n", ""},
      {TAMBER_PLOV80_PROGRAM, "-h", 0,
       "usage: plov80 target USER@SERVICE [rcvcat USER@SERVICE | nocatalog] cmdfile FILE [debug]\n", ""},
      {TAMBER_PLOV_PROGRAM, "target a@DEMO --frobnicate", 2, "",
       "plov: unknown option --frobnicate\n"
       "usage: plov target USER@SERVICE [rcvcat USER@SERVICE | nocatalog] cmdfile FILE [debug]\n"},
  };
  for (const Case& c : cases) {
    // The process id keeps test programs that run at the same time in one temporary directory from
    // overwriting each other's files.
    const std::string stem = dir + "/plov-" + std::to_string(getpid());
    const std::string out = stem + "-out.txt", err = stem + "-err.txt";
    // With standard input taken from /dev/null, a program that tries to read gets the end of input
    // at once and cannot hang the test.
    const int rc = std::system((std::string(c.program) + " " + c.args + " >" + out + " 2>" + err + " </dev/null").c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS means something only when
    // the process ended by itself, so the test stops here otherwise.
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    std::ifstream o(out), e(err);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string outText((std::istreambuf_iterator<char>(o)), {}), errText((std::istreambuf_iterator<char>(e)), {});
    EXPECT_EQ(outText, c.out) << c.args;
    EXPECT_EQ(errText, c.err) << c.args;
    std::remove(out.c_str());
    std::remove(err.c_str());
  }
}
