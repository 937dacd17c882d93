// The release-8 object base: the recovery tool's commands, the Tcl job
// script, and a job that the stand-in console runs through tclsh and plov.

#include "plat/server/serversession.h"
#include "qvrcatalogdlgs.h"
#include "qvrclassfactory.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;

// Checks the command texts that QvrObject generates for the recovery tool and the Tcl script that
// starts it. Texts are compared with literals down to blanks and line ends, because the command
// file and the script are written from them. A backup job is put together in a fixed order:
// channel allocation, command id, backup command, then WriteRunBlock or RunScript on the joined
// text. The QvrObjectTest cases look at texts, files, messages and job results; the QvrObjectRun
// cases run the job and then read what the tool recorded. Where a message box is expected, its
// answer must be queued on responder() before the call that raises it.
TEST_F(QvrObjectTest, TheWorkedExampleGivesItsCommandFileByteForByte) {
  CoWubSes* rep = AddRepository();
  AddChannel(rep, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  SetDefault(rep, "c1");
  auto obj = Object(18, "USERS");
  // The expected text is for a server that supports option 8, so the test stops here if DEMO does
  // not, instead of failing later on the wording.
  ASSERT_EQ(CString(doc_->GetSession()->IsOptionSupported(8) == 1 ? "yes" : "no"), "yes");
  obj->AddChannel("c1");
  EXPECT_TRUE(obj->IsDefaultChannel());
  EXPECT_FALSE(obj->IsTapeChannel());
  CString list, id, backup;
  ASSERT_EQ(obj->GetAllocateChannelCommands(list), 1);
  // The two numbers become the prefix of the id: 1 and 1 give 1:1HXK0001.
  obj->GetSetCommandIdCommand(id, 1, 1);
  obj->GetBackupCommand(backup);
  // Puts the commands into a run block and writes them to a file, whose path becomes the first
  // input file of the job.
  ASSERT_TRUE(obj->WriteRunBlock(list + id + backup));
  // The generators end their lines with a bare line feed; in the file each of these has become a
  // carriage return and line feed.
  EXPECT_EQ(Slurp(obj->GetJob().GetInputFiles().GetHead().str()),
            "run {  \r\nallocate channel c1 type disk format '$TAMBER_HOME\\b_%s_%p'; \r\n"
            "set command id to '1:1HXK0001';\r\nbackup incremental level 0\r\n   ( tablespace 'USERS' );\r\n} ");
}

TEST_F(QvrObjectTest, ChannelCommandsAndTheirEdges) {
  CoWubSes* rep = AddRepository();
  // Has kbytes 2000 and readrate 10, so a setlimit command follows its allocate command. A channel
  // without limits, such as t2, gets no setlimit.
  AddChannel(rep, {"c1", "b_%s_%p", "/bk/", "DISK", "", "", "", "2000", "10", ""});
  // Carries both a name option and a type text, and the name wins: the command says name 'tape0'
  // and leaves sbt out. Without a name option, as in t2, the type text is used. The directory /x/
  // is not written for tape, so the format is just 't_%s'.
  AddChannel(rep, {"t1", "t_%s", "/x/", "TAPE", "tape0", "sbt", "ENV=(a)", "", "", "5"});
  AddChannel(rep, {"t2", "t_%s", "/x/", "TAPE", "", "sbt_tape", "", "", "", ""});
  // The result is 0 for an empty list and 1 otherwise. The last row adds c1 twice and then an
  // empty name, and still a single allocate command comes out.
  const struct {
    std::vector<const char*> channels;
    int tape;  // list the tape channels first (the channel page's device)
    int result;
    const char* text;
  } cases[] = {
      {{}, 0, 0, ""},
      {{"c1"}, 0, 1,
       "allocate channel c1 type disk format '/bk/b_%s_%p'; \nsetlimit channel c1 readrate 10 kbytes 2000; \n"},
      {{"t1"}, 1, 1,
       "allocate channel t1 name 'tape0' format 't_%s' params 'ENV=(a)'; \n"
       "setlimit channel t1 maxopenfiles 5; \n"},
      {{"t2"}, 1, 1, "allocate channel t2 type 'sbt_tape' format 't_%s'; \n"},
      {{"c1", "c1", ""}, 0, 1,
       "allocate channel c1 type disk format '/bk/b_%s_%p'; \nsetlimit channel c1 readrate 10 kbytes 2000; \n"},
  };
  for (const auto& c : cases) {
    auto obj = Object(18, "USERS");
    CStringList names;
    // The names returned are not looked at. The call is made for what it leaves in the object, and
    // so it comes before AddChannel.
    if (c.tape) obj->GetTapeChannelNames(names);
    for (const char* n : c.channels) obj->AddChannel(n);
    // Starts with a text because this generator appends to its argument, unlike those in the next
    // test, which replace it.
    CString text = "kept:";
    EXPECT_EQ(obj->GetAllocateChannelCommands(text), c.result);
    EXPECT_EQ(text, CString("kept:") + c.text) << (c.channels.empty() ? "none" : c.channels[0]);
  }
  // Loading a channel without limits after one with them leaves none.
  auto obj = Object(18, "USERS");
  obj->AddChannel("c1");
  EXPECT_EQ(obj->GetKBytes(), "2000");
  obj->AddChannel("t2");
  EXPECT_EQ(obj->GetKBytes(), "");
  // A channel the repository does not know is skipped with message 12059.
  auto other = Object(18, "USERS");
  other->AddChannel("nosuch");
  // An unknown name is noticed when the commands are generated and not when it is added, so the
  // message is queued only now.
  responder().ExpectMessage(12059);
  CString text;
  // The result tells that a channel was chosen, not that a command came out: it is 1 although the
  // text stays empty.
  EXPECT_EQ(other->GetAllocateChannelCommands(text), 1);
  EXPECT_EQ(text, "");
}

TEST_F(QvrObjectTest, CommandTextsOfTheRequestForms) {
  AddRepository();
  using Gen = std::function<void(QvrObject&, CString&)>;
  // A row prepares a fresh object, runs one generator and gives the whole text expected from it.
  // Odd blanks and line ends are part of that text.
  const struct {
    const char* name;
    QvoType type;
    std::function<void(QvrObject&)> setup;
    Gen gen;
    const char* text;
  } cases[] = {
      {"command id 1:1", 18, [](QvrObject&) {}, [](QvrObject& o, CString& t) { o.GetSetCommandIdCommand(t, 1, 1); },
       "set command id to '1:1HXK0001';\n"},
      {"command id 0:2", 18, [](QvrObject&) {}, [](QvrObject& o, CString& t) { o.GetSetCommandIdCommand(t, 0, 2); },
       "set command id to '0:2HXK0001';\n"},
      {"archived-log folder", 11, [](QvrObject& o) { o.SetTag("T1"); },
       [](QvrObject& o, CString& t) { o.GetBackupCommand(t); }, "backup full \n   ( archivelog all  tag 'T1' );"},
      {"archived log range", 12,
       [](QvrObject& o) {
         // Mode 1 selects the range form. Dates are read month first, so 01/02/1998 becomes Jan 02
         // 1998. The tag set below is left out of this form, while the folder form above writes
         // it.
         o.SetArchiveLogMode(1);
         o.SetArchiveLogFromEnabled(1);
         o.SetArchiveLogFromText("01/02/1998 10:00:00");
         o.SetUntilText("01/03/1998 10:00:00");
         o.SetTag("T1");
       },
       [](QvrObject& o, CString& t) { o.GetBackupCommand(t); },
       "backup full \n   ( archivelog  from time 'Jan 02 1998 10:00:00' until time 'Jan 03 1998 10:00:00' );"},
      {"database options", 16387,
       [](QvrObject& o) {
         o.SetMaxCorrupt("3", 1);
         o.SetNoChecksum(1);
         o.SetIncludeControlfile(1);
         o.SetDeleteInput(1);
         // Switched on without a number, so the default of 64 goes into the text.
         o.SetFilesPerSetEnabled(1);
         o.SetBackupParams("x");
       },
       [](QvrObject& o, CString& t) { o.GetBackupCommand(t); },
       "backup incremental level 0 maxcorrupt 3 nochecksum \n   ( database  params 'x'  include current controlfile "
       " delete input  filesperset 64 );"},
      {"wizard all logs", 16387,
       [](QvrObject& o) {
         o.SetWizardDeleteInput(1);
         // The tag and the control file are set to show that the form for all logs ignores them;
         // only the delete flag reaches the text.
         o.SetTag("T");
         o.SetIncludeControlfile(1);
       },
       [](QvrObject& o, CString& t) { o.GetWizardBackupCommand(t, 4); },
       "backup full \n   ( archivelog all  delete input );"},
      {"wizard tablespaces", 16387,
       [](QvrObject& o) {
         o.AddTablespace("A");
         o.AddTablespace("B");
       },
       [](QvrObject& o, CString& t) { o.GetWizardBackupCommand(t, 1); },
       "backup incremental level 0\n   ( tablespace 'A', 'B' );"},
      {"copy datafile", 19,
       [](QvrObject& o) {
         o.SetCopyDestination("/c/f.dbf");
         o.SetTag("C");
       },
       [](QvrObject& o, CString& t) { o.GetCopyCommand(t); },
       " copy datafile  '/d/f.dbf' to '/c/f.dbf' tag 'C'  ;"},
      {"copy controlfile", 2, [](QvrObject& o) { o.SetCopyDestination("/c/ctl"); },
       [](QvrObject& o, CString& t) { o.GetCopyCommand(t); }, " copy current controlfile  to '/c/ctl' ;"},
      {"switch by tag", 19,
       [](QvrObject& o) {
         // Chooses how the copy is named: 1 goes by its tag, 2, as in the next row, by its file
         // name.
         o.SetSwitchByTag(1);
         o.SetTag("C");
       },
       [](QvrObject& o, CString& t) { o.GetSwitchCommand(t); },
       "switch datafile '/d/f.dbf' to datafilecopy  tag 'C';"},
      {"switch by name", 19,
       [](QvrObject& o) {
         o.SetSwitchByTag(2);
         o.SetSwitchCopyName("/c/f.dbf");
       },
       [](QvrObject& o, CString& t) { o.GetSwitchCommand(t); }, "switch datafile '/d/f.dbf' to datafilecopy '/c/f.dbf';"},
      {"recover database until", 16387,
       [](QvrObject& o) {
         // The time limit is a command of its own, written ahead of recover on a separate line.
         o.SetUntilEnabled(1);
         o.SetUntilText("12-01-1997 00:00:00");
       },
       [](QvrObject& o, CString& t) { o.GetRecoverCommand(t); },
       "set until time 'Dec 01 1997 00:00:00';\r\nrecover  database; "},
      {"recover renamed datafile: new names only", 19,
       [](QvrObject& o) {
         // SetDatafileNewName refers to the entry by its old path, so the entry is added first.
         // The recover command then names the new path alone.
         o.AddDatafileEntry("/d/f.dbf", "USERS");
         o.SetDatafileNewName("/d/f.dbf", "/n/f.dbf");
       },
       [](QvrObject& o, CString& t) { o.GetRecoverCommand(t); }, "recover  datafile '/n/f.dbf';"},
      {"restore controlfile", 2, [](QvrObject&) {}, [](QvrObject& o, CString& t) { o.GetRestoreCommand(t); },
       "restore ( controlfile to '/d/f.dbf');\n\rreplicate controlfile from '/d/f.dbf';\n\r"},
      {"restore renamed datafile", 19,
       [](QvrObject& o) {
         // A renamed file needs three commands in this order: set newname, the restore it applies
         // to, and switch datafile all. The restore itself still uses the old path.
         o.AddDatafileEntry("/d/f.dbf", "USERS");
         o.SetDatafileNewName("/d/f.dbf", "/n/f.dbf");
         o.SetTag("T");
       },
       [](QvrObject& o, CString& t) { o.GetRestoreCommand(t); },
       "set newname for datafile '/d/f.dbf' to '/n/f.dbf'; \n\rrestore (  datafile '/d/f.dbf' from tag 'T'  );\n\r"
       "switch datafile all; \n\r"},
      {"wizard restore tablespace, two renames", 16387,
       [](QvrObject& o) {
         // Two renamed files of one tablespace give two set newname commands, in the order of
         // their entries, but one restore and one switch.
         o.AddTablespace("USERS");
         o.AddDatafileEntry("/d/1", "USERS");
         o.AddDatafileEntry("/d/2", "USERS");
         o.SetDatafileNewName("/d/1", "/n/1");
         o.SetDatafileNewName("/d/2", "/n/2");
         // Even with this off, the text ends with switch datafile all, because files were renamed.
         o.SetSwitchAfterRestore(0);
       },
       [](QvrObject& o, CString& t) { o.GetWizardRestoreCommand(t, 1); },
       "set newname for datafile '/d/1' to '/n/1'; \n\rset newname for datafile '/d/2' to '/n/2'; \n\r"
       "restore ( tablespace 'USERS');\n\rswitch datafile all; \n\r"},
      {"wizard recover datafiles", 16387, [](QvrObject& o) { o.AddDatafile("/d/1"); },
       [](QvrObject& o, CString& t) { o.GetWizardRecoverCommand(t, 2); }, "recover  datafile '/d/1';"},
      {"report obsolete", 16387,
       [](QvrObject& o) {
         // The report type picks the command: 2 is obsolete, 0 is need backup and 3 is schema.
         o.SetReportType(2);
         o.SetReportRedundancy(2);
       },
       [](QvrObject& o, CString& t) { o.GetReportCommand(t); }, "report obsolete redundancy 2 ;"},
      {"report need backup days", 16387,
       [](QvrObject& o) {
         o.SetReportType(0);
         // The pair 0, 1 selects the form that counts days, so the 3 set next is written as days
         // 3.
         o.SetReportCriteria(0, 1);
         o.SetReportDays(3);
       },
       [](QvrObject& o, CString& t) { o.GetReportCommand(t); }, "report need backup days 3 database;"},
      {"report schema at scn", 16387,
       [](QvrObject& o) {
         o.SetReportType(3);
         o.SetReportKinds(0, 1);
         // Only the third number counts here, since the kinds 0, 1 above ask for the state at a
         // change number: 42 becomes at scn 42.
         o.SetReportNumbers(0, 0, 42, 0);
       },
       [](QvrObject& o, CString& t) { o.GetReportCommand(t); }, "report schema at scn  42;"},
      {"restore archived-log range, delete input", 12,
       [](QvrObject& o) {
         o.SetArchiveLogMode(1);
         o.SetArchiveLogFromEnabled(1);
         o.SetArchiveLogFromText("01/02/1998 10:00:00");
         o.SetUntilText("01/03/1998 10:00:00");
         // The wizard's flag also drives the plain restore command, which writes delete input
         // inside the parentheses after the range.
         o.SetWizardDeleteInput(1);
       },
       [](QvrObject& o, CString& t) { o.GetRestoreCommand(t); },
       "set archivelog destination '/u01/app/tamber/admin/DEMO/arch/arch';\n\r"
       "restore (  archivelog  from time 'Jan 02 1998 10:00:00' until time 'Jan 03 1998 10:00:00' delete input"
       " );\n\r"},
      {"restore archived-log range without until, delete input", 12,
       [](QvrObject& o) {
         // No until time is set in this row, so the range stays open and delete input follows the
         // from time directly.
         o.SetArchiveLogMode(1);
         o.SetArchiveLogFromEnabled(1);
         o.SetArchiveLogFromText("01/02/1998 10:00:00");
         o.SetWizardDeleteInput(1);
       },
       [](QvrObject& o, CString& t) { o.GetRestoreCommand(t); },
       "set archivelog destination '/u01/app/tamber/admin/DEMO/arch/arch';\n\r"
       "restore (  archivelog  from time 'Jan 02 1998 10:00:00' delete input );\n\r"},
      {"wizard restore archived-log range, delete input", 16387,
       [](QvrObject& o) {
         // Here the from time is not enabled, so the range consists of the until time alone.
         o.SetArchiveLogMode(1);
         o.SetUntilText("01/03/1998 10:00:00");
         o.SetWizardDeleteInput(1);
       },
       [](QvrObject& o, CString& t) { o.GetWizardRestoreCommand(t, 3); },
       "set archivelog destination '/u01/app/tamber/admin/DEMO/arch/arch';\n\r"
       "restore ( archivelog  until time 'Jan 03 1998 10:00:00' delete input);\n\r"},
      {"execute script", 16387, [](QvrObject& o) { o.SetStoredScriptName("nightly"); },
       [](QvrObject& o, CString& t) { o.GetExecuteScriptCommand(t); }, "execute script 'nightly';\n"},
  };
  for (const auto& c : cases) {
    // Types 19 and 2 need a file path as their name, because it appears in texts such as switch
    // datafile '/d/f.dbf'.
    auto obj = Object(c.type, c.type == 19 || c.type == 2 ? "/d/f.dbf" : "USERS");
    c.setup(*obj);
    // Any remainder of this word in the result would show that a generator had appended and not
    // replaced.
    CString text = "overwritten";
    c.gen(*obj, text);
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(QvrObjectTest, SetSizesOnAVersion7Server) {
  AddRepository();
  auto obj = Object(16387, "DEMO");
  CString text;
  int mb = 0;
  obj->SetSetSize("250", 1);
  // With the flag at 1 the number is multiplied by 1000, not 1024: 250 gives 250000. With 0 it is
  // returned as it stands.
  EXPECT_EQ(obj->GetSetSize(text, mb), 250000);
  obj->SetSetSize("250", 0);
  EXPECT_EQ(obj->GetSetSize(text, mb), 250);
  obj->SetSetSize("12x", 1);
  // One wrong character makes the size 0. The text still comes back as typed, so a caller can show
  // it again.
  EXPECT_EQ(obj->GetSetSize(text, mb), 0);
  EXPECT_EQ(text, "12x");
}

// The month comes first, with dashes or slashes between the parts. What does not read as a date is
// left unchanged and not blanked: month 13, month 0 and plain words come back as given.
TEST_F(QvrObjectTest, DateTexts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12-01-1997 00:00:00", "Dec 01 1997 00:00:00"},
      {"03/15/1998 10:20:30", "Mar 15 1998 10:20:30"},
      {"13/15/1998 10:20:30", "13/15/1998 10:20:30"},
      {"0/15/1998", "0/15/1998"},
      {"no date", "no date"},
  };
  for (const auto& c : cases) {
    CString t = c.in;
    QvrObject::ConvertDateText(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

// Uses each name both as the tablespace and as the tag, then lets the console's own parser read
// the command. A quote, bracket or semicolon in a name must not end the literal or start a second
// command.
TEST_F(QvrObjectTest, HostileNamesStayInsideTheirLiterals) {
  AddRepository();
  const char* names[] = {"a'b", "x' ); delete input; backup database ( '", "[exec rm -rf /]", "a b;c", "$X\"{}"};
  for (const char* n : names) {
    auto obj = Object(18, n);
    obj->SetTag(n);
    CString backup;
    obj->GetBackupCommand(backup);
    // The parser expects a whole run block, so the backup command gets one around it.
    CString wrapped = "run {  \n" + backup + "\n} ";
    std::vector<plat::console::plov::Command> cmds = plat::console::plov::ParseCommands(wrapped.str());
    // An ASSERT, because cmds[0] is read below and must exist.
    ASSERT_EQ(cmds.size(), 1u) << n;
    std::string quoted = std::string("'") + n + "'";
    // The tool reads back the name and the tag as written.
    std::string doubled;
    // Inside a literal a quote is written twice, so a'b has to appear as 'a''b'.
    for (char ch : std::string(n)) {
      doubled += ch;
      if (ch == '\'') doubled += '\'';
    }
    int literals = 0;
    for (const std::string& w : cmds[0].words)
      if (w == "'" + doubled + "'") ++literals;
    // One literal is the tablespace name, the other the tag.
    EXPECT_EQ(literals, 2) << n;
    // The script holds no name at all.
    EXPECT_EQ(QvrObject::JobScriptText(TRUE, TRUE).Find(n), -1);
  }
}

// Sends rows through the whole job path, all but the last with a value that does not fit its
// place. Such a row must bring one message and end without a job: 14900 for a channel name, 14901
// for a number, 14902 for a text with a line end. The last row shows that quotes alone are no
// reason to refuse.
TEST_F(QvrObjectTest, HostileChannelRowsAndValuesRefuseTheJob) {
  CoWubSes* rep = AddRepository();
  // A channel row: name, pattern, directory, device, name option, type text, params, kbytes, readrate, maxopenfiles.
  using Row = std::vector<std::string>;
  auto disk = [](std::string name) { return Row{name, "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""}; };
  const struct {
    const char* what;
    Row channel;
    std::function<void(QvrObject&)> setup;
    UINT message;  // 0: the job is written
  } cases[] = {
      {"a name that adds commands", disk("c1 type disk; backup database; allocate channel c2"), {}, 14900},
      {"a name with a quote", disk("c1'x"), {}, 14900},
      {"kbytes that adds a command", Row{"c1", "b_%s_%p", "/b/", "DISK", "", "", "", "1; delete input", "", ""}, {},
       14901},
      {"readrate with a line end", Row{"c1", "b_%s_%p", "/b/", "DISK", "", "", "", "", "10\nbackup database", ""},
       {}, 14901},
      {"maxopenfiles of 0", Row{"c1", "b_%s_%p", "/b/", "DISK", "", "", "", "", "", "0"}, {}, 14901},
      {"params with a line end", Row{"c1", "b_%s_%p", "/b/", "DISK", "", "", "a\r\nbackup database", "", "", ""}, {},
       14902},
      {"a tape name option with a line end", Row{"c1", "b_%s_%p", "/b/", "TAPE", "t\nx", "", "", "", "", ""}, {},
       14902},
      {"an incremental level that adds words", disk("c1"), [](QvrObject& o) { o.SetIncrementalLevel("0 nochecksum"); },
       14901},
      {"files per set with a command", disk("c1"),
       [](QvrObject& o) {
         // The number is written only when the option is on, so it is switched on before the value
         // is set.
         o.SetFilesPerSetEnabled(1);
         o.SetFilesPerSet("4 ); delete input (");
       },
       14901},
      {"a negative maxcorrupt", disk("c1"), [](QvrObject& o) { o.SetMaxCorrupt("-1", 1); }, 14901},
      {"a tag with a line end", disk("c1"), [](QvrObject& o) { o.SetTag("weekly\r\nbackup database;"); }, 14902},
      {"quotes in params stay literal", Row{"c1", "b_%s_%p", "/b/", "DISK", "", "", "x' ; backup database; '", "2000",
                                            "10", "8"},
       [](QvrObject& o) { o.SetTag("it's"); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AddChannel(rep, c.channel);
    auto obj = Object(18, "USERS");
    if (c.setup) c.setup(*obj);
    obj->AddChannel(c.channel[0].c_str());
    // One message is queued although three generators and RunScript follow, so a refused row must
    // report its problem once and not at every step.
    if (c.message) responder().ExpectMessage(c.message);
    CString list, id, backup;
    obj->GetAllocateChannelCommands(list);
    obj->GetSetCommandIdCommand(id, 1, 1);
    obj->GetBackupCommand(backup);
    // An accepted job brings message 14186 from RunScript, so it is queued only after the
    // generators have run without a message.
    if (!c.message) responder().ExpectMessage(14186);
    // Called for refused rows too: it has to fail and leave the job id at 0, even though the
    // caller passes on the generated text.
    QvoResult r = obj->RunScript(list + id + backup);
    const std::string text = (list + id + backup).str();
    if (c.message) {
      EXPECT_TRUE(r.Failed());
      EXPECT_EQ(obj->GetJob().GetJobId(), 0u);
      EXPECT_EQ(text.find("backup database"), std::string::npos) << text;
      EXPECT_EQ(text.find("delete input"), std::string::npos) << text;
      EXPECT_EQ(text.find('\r'), std::string::npos) << text;
      // The command file written for the refused list is gone.
      for (const auto& e : fs::directory_iterator(clientHome() + "/fenrod/temp"))
        EXPECT_NE(e.path().filename().string().rfind("hxkr", 0), 0u) << e.path();
    } else {
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
      // Each quote in params is doubled, so the whole value stays one literal; the three quotes at
      // its end are a doubled one and the closing one. The limits come out as maxopenfiles,
      // readrate, kbytes, which is not the order of the row.
      EXPECT_EQ(text, "allocate channel c1 type disk format '/b/b_%s_%p' params 'x'' ; backup database; '''; \n"
                      "setlimit channel c1 maxopenfiles 8 readrate 10 kbytes 2000; \n"
                      "set command id to '1:1HXK0001';\n"
                      "backup incremental level 0\n   ( tablespace 'USERS'  tag 'it''s' );");
    }
    EXPECT_EQ(responder().Pending(), 0u);
    // Many rows use the name c1, so the channel is dropped before the next row adds its own.
    QveParamSet drop;
    drop.AddItem(c.channel[0]);
    drop.AddItem("*");
    ASSERT_EQ(rep->DoVoidSQLAction("DropChannel", &drop, nullptr), 0);
  }
}

TEST_F(QvrObjectTest, SelectionAndSummaryMembers) {
  AddRepository();
  auto obj = Object(16387, "DEMO");
  EXPECT_TRUE(obj->IsChannelListEmpty());
  obj->AddChannel("c1");
  obj->AddChannel("c2");
  EXPECT_FALSE(obj->IsChannelListEmpty());
  CString channels = "x";
  obj->GetChannelListText(channels);
  // The list text is appended to the x. A line end and a tab follow every name, the last one
  // included.
  EXPECT_EQ(channels, "xc1\r\n\tc2\r\n\t");
  CStringList names;
  obj->GetChannels(names);
  EXPECT_EQ(names.GetCount(), 2);
  obj->SetTapeChannel(1);
  EXPECT_TRUE(obj->IsTapeChannel());
  obj->SetTapeChannel(0);
  EXPECT_FALSE(obj->IsTapeChannel());

  // The datafiles of the database with their tablespaces, from its session.
  obj->LoadDatafileTablespaceNames();
  ASSERT_GT(obj->GetDatafileEntries().GetCount(), 0);
  EXPECT_EQ(obj->CountDatafilesOfTablespace("SYSTEM"), 2);
  // Clears the loaded entries, so that the rename checks below work on two known files.
  obj->RemoveAllDatafileEntries();
  obj->AddDatafileEntry("/d/1", "USERS");
  obj->AddDatafileEntry("/d/2", "USERS");
  // No entry has a new name yet, so the call must empty the string and not leave it as it was.
  CString renamed = "kept?";
  obj->GetRenamedNewNamesText(renamed);
  EXPECT_EQ(renamed, "");
  obj->SetDatafileNewName("/d/2", "/n/2");
  obj->GetRenamedNewNamesText(renamed);
  EXPECT_EQ(renamed, "'/n/2', '/d/2");

  // Both times start at 1, far in the past, so a value at or after "before" can only come from
  // SetRangeTimesToNow.
  obj->SetArchiveLogFromTime(1);
  obj->SetArchiveLogUntilTime(1);
  const time_t before = std::time(nullptr);
  obj->SetRangeTimesToNow();
  EXPECT_GE(obj->GetArchiveLogFromTime(), before);
  EXPECT_GE(obj->GetArchiveLogUntilTime(), before);

  // The summaries from the object's own choices (DEMO supports option 8).
  obj->SetIncludeControlfile(1);
  obj->SetIncrementalLevel("1");
  obj->SetDeleteInput(1);
  obj->SetFilesPerSetEnabled(1);
  obj->SetFilesPerSet("4");
  obj->SetTag("weekly");
  CString backup;
  obj->GetBackupSummaryText(backup);
  EXPECT_EQ(backup, "\r\n      Controlfiles are included\r\n\r\n      The Incremental level is:\t1\r\n"
                    "\r\n      Delete the archive logs after they have been backed up\r\n"
                    "\r\n      Maximum files per set are:4\r\n\r\n      The tag is:\t\tweekly\r\n");
  // The restore summary appends. While the time limit is off it adds nothing and R stays alone;
  // once it is on, a line with the converted date follows.
  CString restore = "R";
  obj->GetRestoreSummaryText(restore);
  EXPECT_EQ(restore, "R");
  obj->SetUntilEnabled(1);
  obj->SetUntilText("03/15/1998 10:20:30");
  obj->GetRestoreSummaryText(restore);
  EXPECT_EQ(restore, "R\r\n      Restore database until time: Mar 15 1998 10:20:30");
}

// The channel the create command makes: it records that its sheet was shown.
class ChannelDouble : public QvrObject {
 public:
  ChannelDouble() : QvrObject(QvoType(3)) {}
  QvoResult LaunchDialog(CWnd*) override {
    ++launched;
    creating = IsCreating();
    return QvoResult::SUCCESS;
  }
  // The factory makes the object, so the test has no pointer to it. What the sheet saw is
  // therefore kept in statics.
  static inline int launched = 0;
  static inline BOOL creating = FALSE;
};

// Without a channel, Init asks whether to create one. Yes opens the sheet of a new channel and No
// does not, but Init fails with cause 2 either way, so a caller has to start again after creating
// a channel.
TEST_F(QvrObjectTest, NoChannelOffersTheCreateCommandAndNoCatalogLogonTheLogon) {
  AddRepository();
  QvrClassEntry entry;
  // Registered under the name that the create command asks the factory for, so the double is made
  // in place of a real channel.
  entry.create = [] { return static_cast<QvoSessObject*>(new ChannelDouble); };
  QvrClassFactory::Register("QvrChannel", entry);
  const struct {
    QvoType type;
    UINT message;
    int answer;
    int launched;
  } cases[] = {{2, 14079, IDYES, 1}, {19, 14079, IDNO, 0}, {18, 14233, IDYES, 1}, {16387, 14233, IDNO, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The counter is shared by all rows and must start at 0 in each.
    ChannelDouble::launched = 0;
    QvrObject obj(c.type);
    responder().ExpectMessage(c.message).Answer(c.answer);
    QvoResult r = obj.Init("USERS", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 2);
    EXPECT_EQ(ChannelDouble::launched, c.launched);
    if (c.launched) {
      EXPECT_TRUE(ChannelDouble::creating);
    }
  }
  // The registration is held by the factory class and not by this test, so it is taken back before
  // other code asks for a QvrChannel.
  QvrClassFactory::Unregister("QvrChannel");

  // A catalog in use without a stored logon: OK starts the catalog logon.
  doc_->SetUseRecoveryCatalog(TRUE);
  for (int answer : {IDOK, IDCANCEL}) {
    QvrObject obj(18);
    obj.SetCatalogCommand(1);  // no channel check
    responder().ExpectMessage(14080).Answer(answer);
    // The logon dialog is queued for OK alone, since Cancel at the message must not open it.
    // Leaving the logon itself with Cancel still makes Init fail with cause 2.
    if (answer == IDOK) responder().ExpectDialog(QVR_IDD_BASIC_LOGON).Press(IDCANCEL);
    QvoResult r = obj.Init("USERS", doc_->GetSession(), 0);
    EXPECT_EQ(r.GetCause(), 2);
    EXPECT_EQ(responder().Pending(), 0u);
  }
}

TEST_F(QvrObjectTest, AFolderThatTakesNoFileShows10006) {
  AddRepository();
  auto obj = Object(18, "USERS");
  // The temporary folder is a plain file: names are free, no file can be made.
  fs::remove_all(clientHome() + "/fenrod/temp");
  // A plain file where the folder should be makes every attempt to create a file in it fail,
  // whatever rights the test runs with.
  std::ofstream(clientHome() + "/fenrod/temp") << "not a folder";
  responder().ExpectMessage(10006);
  EXPECT_FALSE(obj->WriteJobScript());
  // After a failure the job must not name a file that was not made, so the script path stays
  // empty, as does the list of input files below.
  EXPECT_EQ(obj->GetJob().GetScriptFile(), "");
  responder().ExpectMessage(10006);
  EXPECT_FALSE(obj->WriteScriptFiles("backup database;"));
  EXPECT_TRUE(obj->GetJob().GetInputFiles().IsEmpty());
  EXPECT_EQ(responder().Pending(), 0u);
}

// The four scripts: catalog x debug.
std::string Script(bool catalog, bool debug) {
  // The entries A and B, at index 15 and 18, are slots for the two exec lines and are filled in
  // below.
  std::vector<std::string> l = {
      "#Tamber Restore Steward",
      "#Tcl script to invoke Tamber8 PLov in batch mode",
      "set env(NLS_LANG) american",
      "set env(NLS_DATE_FORMAT) \"MON DD YYYY HH24:MI:SS\"",
      "set PLovScriptFile [lindex $qmrmsg(qmrinput) 0]",
      "set PLovConnectStr \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"",
      "set TargetConnectStr \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"",
      "if [info exists env(TAMBER_HOME)] {",
      "set env(TAMBER_HOME) [TAMBER_HOME]",
      "}",
      "set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov]]",
      "set result -1",
      "set result [file exists $PLovexe]",
      "if {$result <= 0} {",
      "set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov80]]",
      "A",
      "}",
      "if {$result > 0} {",
      "B",
      "}",
      "if {[regexp {PLOV-00569} $outx] == 1} {",
      "\tqmrfail $outx ",
      "} else {",
      "puts $outx",
      "}",
  };
  // Indexed by catalog, then debug. These lines belong to the branch for plov80 and have doubled
  // backslashes before the quotes; the second table serves the normal branch and has single ones.
  const char* a[2][2] = {
      {R"(set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\"$PLovScriptFile\\" nocatalog])",
       R"(set outx [exec $PLovexe target $TargetConnectStr cmdfile \\"$PLovScriptFile\\" nocatalog debug])"},
      {R"(set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\"$PLovScriptFile\\"])",
       R"(set outx [exec $PLovexe target $TargetConnectStr rcvcat \\"$PLovConnectStr\\" cmdfile \\"$PLovScriptFile\\"  debug])"}};
  const char* b[2][2] = {
      {R"(set outx [exec $PLovexe target $TargetConnectStr  cmdfile \"$PLovScriptFile\" nocatalog])",
       R"(set outx [exec $PLovexe target $TargetConnectStr cmdfile \"$PLovScriptFile\" nocatalog debug])"},
      {R"(set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \"$PLovScriptFile\"])",
       R"(set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \"$PLovScriptFile\" debug])"}};
  l[15] = a[catalog][debug];
  l[18] = b[catalog][debug];
  // Without a catalog the script has no catalog connect line. It is removed only after the slots
  // are filled, because erasing index 5 moves the later lines up and 15 and 18 would no longer be
  // A and B.
  if (!catalog) l.erase(l.begin() + 5);
  std::string s;
  // The last line gets a line end too.
  for (const std::string& x : l) s += x + "\r\n";
  return s;
}

TEST_F(QvrObjectTest, TheJobScriptIsByteForByteInAllFourCombinations) {
  for (bool catalog : {false, true}) {
    for (bool debug : {false, true}) {
      // The kind of document decides whether a catalog is used, so each combination starts with a
      // new one.
      if (catalog)
        NewDoc(std::make_unique<CatalogDoc>());
      else
        NewDoc(std::make_unique<QvrDoc>());
      // The debug choice comes from the registry and is set before the object that reads it is
      // made.
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "PLovDebug", debug ? 1 : 0);
      QvrObject obj(18);
      ASSERT_TRUE(obj.WriteJobScript());
      const std::string path = obj.GetJob().GetScriptFile().str();
      // rfind with position 0 finds the text only at the very start, so this is a test for the
      // prefix.
      EXPECT_EQ(fs::path(path).filename().string().rfind("hxkt", 0), 0u);
      EXPECT_EQ(fs::path(path).parent_path(), fs::path(clientHome() + "/fenrod/temp"));
      EXPECT_EQ(Slurp(path), Script(catalog, debug)) << catalog << debug;
      // The script refers to credentials through variables such as $KYB_RC_PASSWORD, so no
      // password text may appear in the file.
      EXPECT_EQ(Slurp(path).find("cat$pw"), std::string::npos);
    }
  }
}

TEST_F(QvrObjectTest, WithoutACredentialNoScriptIsWritten) {
  // With the document gone there is no session to take a credential from. The script must then be
  // refused with message 14082 and not written with empty values.
  doc_.reset();
  QvrObject obj(18);
  responder().ExpectMessage(14082);
  EXPECT_FALSE(obj.WriteJobScript());
  EXPECT_EQ(obj.GetJob().GetScriptFile(), "");
}


// Runs a backup through to the tool's own tables, then looks for the password wherever the run may
// have left it: command lines, files below the client home, trace lines, process environments and
// the statement log.
TEST_F(QvrObjectRun, TheToolBacksUpTheTablespaceAndNoPasswordIsLeftAnywhere) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  bool ok = false;
  const std::string out = RunBackup("USERS", &ok);
  ASSERT_TRUE(ok) << out;
  plat::srv::Rows sets = Query(
      "SELECT s.command_id, s.backup_type, o.object_name FROM plov_backup_set s JOIN plov_backup_object o"
      " ON o.set_key = s.set_key ORDER BY s.set_key DESC LIMIT 1");
  ASSERT_EQ(sets.count(), 1u);
  EXPECT_EQ(sets.at(0, 0), "1:1Backup0001");
  EXPECT_EQ(sets.at(0, 2), "USERS");
  plat::srv::Rows run = Query("SELECT command_line, parent_command_line FROM plov_run ORDER BY run_id DESC LIMIT 1");
  ASSERT_EQ(run.count(), 1u);
  // The recorded command line has nothing between the slash and the @, which is where a password
  // would stand. Finding the text at position 0 makes this a check of how the line begins.
  EXPECT_EQ(run.at(0, 0).find(clientHome() + "/bin/plov target SYSTEM/@DEMO"), 0u) << run.at(0, 0);
  EXPECT_EQ(run.at(0, 0).find(password_), std::string::npos);
  EXPECT_EQ(run.at(0, 1).find(password_), std::string::npos);
  // Covers the whole client home with its subfolders, so the script and command files of the job
  // are searched as well if they are still there.
  for (const auto& e : fs::recursive_directory_iterator(clientHome())) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(Slurp(e.path().string()).find(password_), std::string::npos) << e.path();
  }
  for (const std::string& line : plat::ui::TraceLines()) EXPECT_EQ(line.find(password_), std::string::npos);
  plat::srv::Rows environs = Query("SELECT process, environ FROM plov_run_environ");
  ASSERT_EQ(environs.count(), 2u);  // the tool's and the interpreter's
  for (size_t i = 0; i < environs.count(); ++i) {
    // An empty environment would pass the password search without proving anything, so it has to
    // hold something first.
    EXPECT_FALSE(environs.at(i, 1).empty()) << environs.at(i, 0);
    EXPECT_EQ(environs.at(i, 1).find(password_), std::string::npos) << environs.at(i, 0);
  }
  for (const plat::srv::LogEntry& e : plat::srv::StatementLog()) {
    EXPECT_EQ(e.text.find(password_), std::string::npos) << e.text;
    for (const std::string& p : e.params) EXPECT_EQ(p.find(password_), std::string::npos) << e.text;
  }
}

// The tool reports PLOV-00569 for a tablespace that does not exist. The regexp in the script
// catches this text in the output and calls qmrfail, which turns the job into a failed one. ok
// starts as true, so the failure has to be reported.
TEST_F(QvrObjectRun, PLOV00569FailsTheJobThroughQmrfail) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  bool ok = true;
  const std::string out = RunBackup("NOSUCH", &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("PLOV-00569"), std::string::npos) << out;
}

TEST_F(QvrObjectRun, OnlyPlov80PresentRunsTheFirstExecLine) {
  // Without bin/plov the script's file test gives 0. It then switches to plov80 and runs the exec
  // line of the first table. The result stays 0, so the later branch for values above 0 is skipped
  // and the tool runs once.
  fs::remove(clientHome() + "/bin/plov");
  InstallTool(TAMBER_PLOV80_PROGRAM, "plov80");
  bool ok = false;
  const std::string out = RunBackup("USERS", &ok);
  EXPECT_TRUE(ok) << out;
  plat::srv::Rows run = Query("SELECT command_line FROM plov_run ORDER BY run_id DESC LIMIT 1");
  ASSERT_EQ(run.count(), 1u);
  // Table A's doubled backslashes reach the tool as \"file\".
  EXPECT_EQ(run.at(0, 0).find(clientHome() + "/bin/plov80 target SYSTEM/@DEMO cmdfile \\\""), 0u) << run.at(0, 0);
}

}  // namespace
