// The channel object against the console repository: its checks, the rows
// its commits and drops leave behind, two sessions editing one channel, and
// its two pages offscreen.
#include "qvrchannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvrmessages.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;
using plat::ui::ModalInfo;
using plat::ui::ModalTarget;

// Expected texts are looked up by number in the application's message table, so these checks do
// not depend on the wording.
std::string Msg(UINT n) { return GetAppMessage(n).str(); }

// Each test starts from a new repository that holds the single channel c1. The helpers read rows
// straight from the repository session and not through QvrChannel, so the checks see what was
// stored and not what the object believes.
class QvrChannelTest : public QvrObjectTest {
 protected:
  void SetUp() override {
    QvrObjectTest::SetUp();
    rep_ = AddRepository();
    // The ten values name no target. The tests treat c1 as a channel of all databases: its commits
    // ask 14067, and it is dropped under "*".
    AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  }
  // SetCreating comes before Init, which gets an empty name because there is no row to load yet. A
  // failed Init is only recorded; the object is still returned and the test goes on.
  std::unique_ptr<QvrChannel> NewChannel() {
    auto c = std::make_unique<QvrChannel>();
    c->SetCreating(TRUE);
    QvoResult r = c->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return c;
  }
  std::unique_ptr<QvrChannel> Load(const char* name) {
    auto c = std::make_unique<QvrChannel>();
    QvoResult r = c->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return c;
  }
  // The eleven columns of the repository's row of that channel (none: empty).
  std::vector<std::string> Row(const std::string& name) {
    // Parameters go by position, name first and then connect string. Rows stored for all databases
    // are found too: the update test reads "*" back in column 10 through this helper.
    QveParamSet p;
    p.AddItem(name);
    p.AddItem(doc_->RetrieveConnectString().str());
    QveDataSet* rows = nullptr;
    EXPECT_EQ(rep_->DoDataSQLAction("ChannelsParamInfo", &rows, &p, nullptr), 0);
    std::vector<std::string> out;
    // Without a row the vector stays empty, which the tests take to mean that the channel does not
    // exist. A test that indexes the result should check for size 11 first.
    for (int c = 0; rows && rows->NumRows() > 0 && c < 11; ++c) out.push_back(rows->GetItem(0, c));
    delete rows;
    return out;
  }
  // The default channel's name of the target; "-" when it has no entry.
  std::string DefaultEntry() {
    QveParamSet p;
    p.AddItem(doc_->RetrieveConnectString().str());
    QveDataSet* rows = nullptr;
    EXPECT_EQ(rep_->DoDataSQLAction("GetDefaultChannel", &rows, &p, nullptr), 0);
    // The "-" keeps a missing entry apart from an entry with an empty name, which is what clearing
    // the default mark leaves.
    std::string out = rows && rows->NumRows() > 0 ? rows->GetItem(0, 0) : std::string("-");
    delete rows;
    return out;
  }
  std::string Target() { return doc_->RetrieveConnectString().str(); }

  CoWubSes* rep_ = nullptr;
};

TEST_F(QvrChannelTest, ValidateRefusesWithTheFirstRuleThatFails) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* directory;
    int disk;
    const char* deviceName;
    UINT message;  // 0: accepted
  } cases[] = {
      {"  nightly  ", "b_%s_%p", "/backup/", 1, "", 0}, {"night ly", "b_%s_%p", "/backup/", 1, "", 14069},
      {"   ", "b_%s_%p", "/backup/", 1, "", 12018},     {"DiSk", "b_%s_%p", "/backup/", 1, "", 14070},
      {"TEST", "b_%s_%p", "/backup/", 1, "", 14071},    {"Backup", "b_%s_%p", "/backup/", 1, "", 14232},
      {"c1", "b_%s_%p", "/backup/", 1, "", 14072},      {"nightly", "", "/backup/", 1, "", 14073},
      {"nightly", "b_%s_%p", "", 0, "", 14074},         {"nightly", "b_%s_%p", "", 0, "tape0", 0},
      {"nightly", "b_%s_%p", "", 1, "", 14075},         {"nightly", "b_%s_%p", "/backup", 1, "", 14076},
      {"nightly", "b_%s_%p", "C:\\backup\\", 1, "", 0}, {"nightly", "b_%s_%p", "/backup/.", 1, "", 0},
  };
  for (const Case& c : cases) {
    // One operand has to be a std::string, since two character pointers cannot be added.
    SCOPED_TRACE(c.name + std::string("|") + c.directory + "|" + c.deviceName);
    auto ch = NewChannel();
    ch->SetChannelName(c.name);
    ch->SetFormatPattern(c.pattern);
    ch->SetFormatDirectory(c.directory);
    ch->SetDevice(c.disk);
    // The 0 passes the text as a device name; the tape test below passes 1 to give a device type
    // instead.
    if (!c.disk) ch->SetDeviceNameOrType(0, c.deviceName);
    QvoResult r = ch->Validate();
    if (c.message == 0) {
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
      // Outer blanks are gone once validation succeeds, so "  nightly  " reads back as "nightly",
      // while the inner blank of "night ly" is refused with 14069.
      EXPECT_EQ(ch->GetChannelName().str(), CString(c.name).Trim(" ").str());
    } else {
      ASSERT_TRUE(r.Failed());
      EXPECT_EQ(r.GetMessageNumber(), c.message) << r.GetErrorText().str();
      EXPECT_EQ(r.GetCause(), 96);
    }
  }
}

TEST_F(QvrChannelTest, HostileNamesAndValuesAreRefusedAndNothingIsStored) {
  // 1001 letters and the slash make 1002 characters, past the limit of 1000. The closing slash
  // keeps the rule about the directory's ending (14076) from being the one that answers.
  const std::string longDir = std::string(1001, 'd') + "/";
  struct Case {
    std::string name, params, directory, text;
  } cases[] = {
      {"a'b", "", "/b/", ""},
      {"c;d", "", "/b/", ""},
      {"x\ny", "", "/b/", ""},
      {"averyveryveryveryverylongchannelname", "", "/b/", ""},
      {"ok1", "ENV=(A=1)\r\nallocate channel x", "/b/", ""},
      {"ok2", "", longDir, ""},
  };
  cases[0].text =
      "The channel name \"a'b\" cannot be used: a channel name is a letter followed by letters, digits, _, $ or #.";
  cases[1].text =
      "The channel name \"c;d\" cannot be used: a channel name is a letter followed by letters, digits, _, $ or #.";
  cases[2].text =
      "The channel name \"x\ny\" cannot be used: a channel name is a letter followed by letters, digits, _, $ or #.";
  // This name holds nothing but letters, so it is its length that is refused, with the same text
  // as a bad character.
  cases[3].text =
      "The channel name \"averyveryveryveryverylongchannelname\" cannot be used: a channel name is a letter followed "
      "by "
      "letters, digits, _, $ or #.";
  // The name ok1 is valid, so the parameters are what is refused. Written into a command, the line
  // end would let "allocate channel x" start a line of its own.
  cases[4].text =
      "The channel parameters \"ENV=(A=1)\r\nallocate channel x\" holds a line end and cannot be written into a "
      "command.";
  cases[5].text = "The format directory is longer than 1000 characters and cannot be stored.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ch = NewChannel();
    ch->SetChannelName(c.name.c_str());
    ch->SetFormatDirectory(c.directory.c_str());
    ch->SetParams(c.params.c_str());
    // Commit is called directly, without Validate, to show that it refuses such values itself
    // before a row is written.
    QvoResult r = ch->Commit();
    ASSERT_TRUE(r.Failed());
    EXPECT_EQ(r.GetErrorText().str(), c.text);
    EXPECT_EQ(r.GetCause(), 96);
    EXPECT_TRUE(Row(ch->GetChannelName().str()).empty());
  }
}

TEST_F(QvrChannelTest, ANewTapeChannelIsInsertedAsThePageMakesItAndBecomesTheDefault) {
  auto ch = NewChannel();
  // A new channel counts as modified before any setter runs, so committing it untouched would
  // still write.
  EXPECT_TRUE(ch->IsModified());
  ch->SetChannelName("  tape1 ");
  ch->SetDevice(0);
  ch->SetUseDeviceName(0);
  ch->SetDeviceNameOrType(1, "SBT_TAPE");
  ch->SetKBytes("500000");
  ch->SetKBytesOn(1);
  ch->SetReadRate("150");  // switched off: not stored
  ch->SetDefault(1);
  QvoResult r = ch->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  // Pattern and directory were never set here and come from the new channel's defaults. Column 5
  // holds the device type, column 7 the kbytes, column 8 the read rate left empty, and column 10
  // the target.
  EXPECT_EQ(Row("tape1"), (std::vector<std::string>{"tape1", "b_%s_%p", "$TAMBER_HOME\\", "TAPE", "", "SBT_TAPE", "",
                                                    "500000", "", "", Target()}));
  EXPECT_EQ(DefaultEntry(), "tape1");
  EXPECT_FALSE(ch->IsCreating());
  EXPECT_FALSE(ch->IsModified());
  EXPECT_EQ(ch->GetName().str(), "tape1");
  // Its allocation carries the device type.
  auto user = Object(19, "/u01/users01.dbf");
  // Only the name is handed over, so type, format and limit in the commands have to come from the
  // committed channel. The stored directory does not appear in the format of this tape channel.
  user->AddChannel("tape1");
  CString list;
  user->GetAllocateChannelCommands(list);
  EXPECT_EQ(list.str(),
            "allocate channel tape1 type 'SBT_TAPE' format 'b_%s_%p'; \n"
            "setlimit channel tape1 kbytes 500000; \n")
      << list.str();
}

// The question depends on whether the channel served all databases before and after the edit.
// Giving up that scope has its own question, 14065, and its own refusal, 14066.
TEST_F(QvrChannelTest, AnEditedChannelIsUpdatedAfterTheQuestionOfItsKind) {
  struct Case {
    bool allBefore, allAfter;
    UINT ask, extra, refusal;
  } cases[] = {
      {true, true, 14067, 14171, 14081},
      {true, false, 14065, 14170, 14066},
      {false, false, 14068, 0, 14081},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    // Each case works on its own row, e1 to e3, so no case sees the edits of another.
    const std::string name = "e" + std::to_string(++n);
    {
      auto make = NewChannel();
      make->SetChannelName(name.c_str());
      make->SetAllDatabases(c.allBefore);
      // No answer is queued here: inserting a new channel asks nothing, only updating one does.
      ASSERT_TRUE(make->Commit().Succeeded());
    }
    // No has to come first. It leaves the row as it was, so the Yes round loads the same starting
    // state; after a Yes the directory would already be /arch/.
    for (int answer : {IDNO, IDYES}) {
      auto ch = Load(name.c_str());
      EXPECT_EQ(ch->GetAllDatabases(), c.allBefore ? 1 : 0);
      EXPECT_FALSE(ch->IsModified());
      ch->SetFormatDirectory("/arch/");
      ch->SetAllDatabases(c.allAfter);
      EXPECT_TRUE(ch->IsModified());
      responder().ExpectMessage(c.ask).Answer(answer);
      QvoResult r = ch->Commit();
      const ModalInfo shown = responder().Shown().back();
      // The box shows one text joined from two messages, or the question alone where extra is 0.
      EXPECT_EQ(shown.text, Msg(c.ask) + (c.extra ? Msg(c.extra) : ""));
      const std::vector<std::string> row = Row(name);
      ASSERT_EQ(row.size(), 11u);
      if (answer == IDNO) {
        ASSERT_TRUE(r.Failed());
        EXPECT_EQ(r.GetMessageNumber(), c.refusal);
        EXPECT_EQ(r.GetCause(), 2);
        EXPECT_EQ(row[2], "$TAMBER_HOME\\");
      } else {
        ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
        EXPECT_EQ(row[2], "/arch/");
        EXPECT_EQ(row[10], c.allAfter ? "*" : Target());
      }
    }
  }
}

TEST_F(QvrChannelTest, TheDefaultMarkAloneWritesTheEntryAndClearingItWritesAnEmptyName) {
  auto ch = Load("c1");
  EXPECT_EQ(DefaultEntry(), "-");
  ch->SetDefault(1);
  responder().ExpectMessage(14067).Answer(IDYES);
  ASSERT_TRUE(ch->Commit().Succeeded());
  EXPECT_EQ(DefaultEntry(), "c1");
  // A fresh object is loaded so that the mark is read from the repository entry and not remembered
  // from the setter.
  auto again = Load("c1");
  EXPECT_EQ(again->IsDefaultChannel(), 1);
  again->SetDefault(0);
  responder().ExpectMessage(14067).Answer(IDYES);
  ASSERT_TRUE(again->Commit().Succeeded());
  EXPECT_EQ(DefaultEntry(), "");
}

TEST_F(QvrChannelTest, KeepingItsOwnNameRunsNoUniquenessCheckAndAnUnmodifiedChannelTouchesNothing) {
  auto ch = Load("c1");
  // The name stays c1, which already has a row. A uniqueness check that counted this row would
  // refuse the commit with 14072.
  ch->SetFormatPattern("p_%s");
  responder().ExpectMessage(14067).Answer(IDYES);
  QvoResult r = ch->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_EQ(Row("c1")[1], "p_%s");
  // With the row gone behind its back, a commit that writes would fail.
  auto idle = Load("c1");
  QveParamSet p;
  p.AddItem("c1");
  p.AddItem("*");
  ASSERT_EQ(rep_->DoVoidSQLAction("DropChannel", &p, nullptr), 0);
  EXPECT_FALSE(idle->IsModified());
  EXPECT_TRUE(idle->Commit().Succeeded());
  EXPECT_TRUE(Row("c1").empty());
}

TEST_F(QvrChannelTest, LimitsSwitchedOffAreStoredEmpty) {
  auto ch = NewChannel();
  ch->SetChannelName("lim");
  ch->SetKBytes("500000");
  ch->SetReadRate("150");
  ch->SetMaxOpenFiles("10");
  // Kbytes is switched on and off again, while the other two limits are never switched on. All
  // three values were set, yet each column ends up empty, which joins to "||".
  ch->SetKBytesOn(1);
  ch->SetKBytesOn(0);
  ASSERT_TRUE(ch->Commit().Succeeded());
  const std::vector<std::string> row = Row("lim");
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[7] + "|" + row[8] + "|" + row[9], "||");
}

TEST_F(QvrChannelTest, TwoSessionsEditingOneChannelLoseNeitherChangeSilently) {
  // Both objects load before either commits, so they start from the same row and the second is out
  // of date once the first has written.
  auto first = Load("c1");
  auto second = Load("c1");
  first->SetFormatPattern("first_%p");
  second->SetFormatDirectory("/second/");
  responder().ExpectMessage(14067).Answer(IDYES);
  ASSERT_TRUE(first->Commit().Succeeded());
  // The question still comes first; the conflict shows only after the Yes, when the update is
  // tried.
  responder().ExpectMessage(14067).Answer(IDYES);
  QvoResult r = second->Commit();
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetErrorText().str(),
            "The channel \"c1\" was changed or dropped by another session since it was loaded: load it again and "
            "repeat your changes.");
  EXPECT_EQ(r.GetCause(), 6);
  std::vector<std::string> row = Row("c1");
  EXPECT_EQ(row[1] + "|" + row[2], "first_%p|$TAMBER_HOME\\");
  // Loaded again, the second change goes in beside the first.
  second->Reinit();
  second->SetFormatDirectory("/second/");
  responder().ExpectMessage(14067).Answer(IDYES);
  ASSERT_TRUE(second->Commit().Succeeded());
  row = Row("c1");
  EXPECT_EQ(row[1] + "|" + row[2], "first_%p|/second/");
}

TEST_F(QvrChannelTest, DropAsksAndYesDeletesTheRow) {
  // No is tried first because Yes removes the row that Load needs.
  for (int answer : {IDNO, IDYES}) {
    auto ch = Load("c1");
    // The box is matched by text because it shows more than message 12019: the quoted channel name
    // and a question mark follow it.
    responder().ExpectMessageText(Msg(12019)).Answer(answer);
    QvoResult r = ch->Drop();
    EXPECT_EQ(responder().Shown().back().text, Msg(12019) + " 'c1'?");
    if (answer == IDNO) {
      ASSERT_TRUE(r.Failed());
      EXPECT_EQ(r.GetMessageNumber(), 12020u);
      EXPECT_EQ(r.GetCause(), 7);
      EXPECT_EQ(Row("c1").size(), 11u);
    } else {
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
      EXPECT_TRUE(Row("c1").empty());
    }
  }
}

TEST_F(QvrChannelTest, ThePagesShowTheChannelAndStoreWhatIsChosen) {
  AddChannel(rep_, {"lim", "b_%s_%p", "/b/", "DISK", "", "", "", "700000", "", "20"});
  auto ch = Load("lim");
  // The controls exist only while the sheet is open, so their values are copied out in the
  // callback and checked after Show returns.
  std::string kbytesShown, openShown, readShown;
  int readOn = -1;
  // The whole script is queued before Show, which runs the sheet modally. Selecting entry 1 in
  // 7294 turns the disk channel into a tape one, and pressing 7256 switches the read rate on.
  responder()
      .ExpectSheet(7068)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.GetText(7145), "lim");
        EXPECT_EQ(t.GetText(7147), "/b/");
        EXPECT_EQ(t.GetText(7294), Msg(14117));
      })
      .Select(7294, 1)
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        kbytesShown = t.GetText(7245);
        openShown = t.GetText(7248);
        readShown = t.GetText(7246);
        readOn = t.GetCheck(7256);
      })
      .Press(7256)
      .Press(IDOK);
  // This answer must also be queued before Show, because OK commits the channel and asks while
  // Show is still running.
  responder().ExpectMessage(14067).Answer(IDYES);
  EXPECT_TRUE(ch->Show());
  // The page shows kbytes in thousands: the stored 700000 appears as 700 and is written back as
  // 700000.
  EXPECT_EQ(kbytesShown, "700");
  EXPECT_EQ(openShown, "20");
  // The row holds no read rate, yet the page offers 150 with its box unchecked. Checking the box
  // is enough to store that 150.
  EXPECT_EQ(readShown, "150");
  EXPECT_EQ(readOn, 0);
  const std::vector<std::string> row = Row("lim");
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[3] + "|" + row[5] + "|" + row[7] + "|" + row[8] + "|" + row[9], "TAPE|SBT_TAPE|700000|150|20");
}

}  // namespace
