// Stored scripts of the recovery catalog: the blocks byte for byte, listing,
// loading through the scratch table (and a table left over), saving and
// deleting, the text files, the editor page, the list dialog, and a script run
// by the console through the tool.
#include "qvrstoredscript.h"

#include <fstream>

#include "plat/admin/qvopropertysheet.h"
#include "plat/server/serversession.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/crichedit.h"
#include "qvrbackupsheet.h"
#include "qvrcatalogdlgs.h"
#include "qvrclassfactory.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"
#include "qvrstoredscriptpage.h"

namespace {

using namespace qvrtest;
using plat::srv::Bind;

const char kCatalogPassword[] = "Rc pw;'[exit 3]\"";

// An editor on a window of its own, for the operations that read its lines.
struct Editor {
  Editor() {
    host.Create(QVR_IDD_SCRIPT_MODIFIED, nullptr);
    edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 100), &host, QVR_IDC_SCRIPT_EDITOR);
  }
  ~Editor() {
    edit.DestroyWindow();
    host.DestroyWindow();
  }
  CRichEditCtrl* With(const char* text) {
    edit.SetWindowText(text);
    return &edit;
  }
  CDialog host;
  CRichEditCtrl edit;
};

class QvrScripts : public QvrObjectRun {
 protected:
  void SetUp() override {
    QvrObjectRun::SetUp();
    std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\n";
    plat::srv::sim::SetUser("CATALOG", "RCAT", kCatalogPassword, false);
    plat::srv::sim::CreateRecoveryCatalog("CATALOG");
    rep_ = AddRepository();
    Register();
    doc_->SetUseRecoveryCatalog(TRUE);
    doc_->SaveCatalogConnectString("RCAT", kCatalogPassword, "CATALOG");
    ASSERT_TRUE(doc_->ConnectCatalog("RCAT", kCatalogPassword, "CATALOG"));
    script_ = std::make_unique<QvrStoredScript>();
    QvoResult r = script_->Init("", doc_->GetSession(), 0);
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  }
  void TearDown() override {
    script_.reset();
    QvrObjectRun::TearDown();
  }
  plat::srv::Rows On(const char* service, const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService(service));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  void Register() {
    plat::srv::Rows id = On("DEMO", "SELECT db_id, db_name, reset_change, reset_time FROM sim_instance WHERE id = 1");
    auto catalog = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    catalog->Execute("INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (:i, :n, :c, :t)",
                     {Bind::Text(":i", id.at(0, 0)), Bind::Text(":n", id.at(0, 1)), Bind::Text(":c", id.at(0, 2)),
                      Bind::Text(":t", id.at(0, 3))});
  }
  // The preamble the blocks open with, for this target.
  std::string Preamble() {
    plat::srv::Rows id = On("DEMO",
                            "SELECT db_id, db_name, reset_change, strftime('%m-%d-%Y %H:%M:%S', reset_time)"
                            " FROM sim_instance WHERE id = 1");
    return "declare\ndb_name     varchar2(8);\nreset_scn   number;\nreset_time  date;\ndb_id       number;\n"
           "line\t\t\tvarchar2(1024);\nbegin\ndb_name := '" +
           id.at(0, 1) + "';\ndb_id := " + id.at(0, 0) + ";\nreset_scn := " + id.at(0, 2) +
           ";\nreset_time := to_date('" + id.at(0, 3) +
           "','MM-DD-YYYY HH24:MI:SS');\nstw_ledger.setDatabase(db_name, reset_scn, reset_time ,db_id);\n";
  }
  std::vector<std::string> Blocks() {
    std::vector<std::string> out;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.text.rfind("declare", 0) == 0) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> StoredLines(const std::string& name) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    plat::srv::Rows r;
    db->Execute(
        "SELECT l.text FROM rc_script s JOIN rc_script_line l ON l.script_key = s.script_key WHERE s.name = :n"
        " ORDER BY l.line_no",
        {Bind::Text(":n", name)}, &r);
    std::vector<std::string> out;
    for (size_t i = 0; i < r.count(); ++i) out.push_back(r.at(i, 0));
    return out;
  }
  std::vector<std::string> Names() {
    CStringList names;
    script_->ListCatalogScripts(names);
    std::vector<std::string> out;
    for (POSITION p = names.GetHeadPosition(); p;) out.push_back(names.GetNext(p).str());
    return out;
  }
  size_t CatalogTables(const std::string& name) {
    return std::stoul(
        On("CATALOG", "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower('" + name + "')")
            .at(0, 0));
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  CoWubSes* rep_ = nullptr;
  std::unique_ptr<QvrStoredScript> script_;
  Editor editor_;
};

TEST_F(QvrScripts, InitNamesTheJobAndTheKindAndTakesNoChannels) {
  EXPECT_EQ(script_->GetJobType(), 12);
  EXPECT_EQ(script_->GetDialogCaption().str().rfind(CString(GetAppMessage(14056)).str(), 0), 0u);
  EXPECT_EQ(script_->GetJobBaseName(), CString(GetAppMessage(14219)));
  EXPECT_EQ(script_->GetNumPages(), 1);
  EXPECT_EQ(script_->GetPageAt(1), nullptr);
}

TEST_F(QvrScripts, SaveListLoadAndDeleteSendTheirBlocksByteForByte) {
  // A name with a quote and a semicolon stays one literal of each block.
  const char* name = "it's;nightly";
  ASSERT_TRUE(script_->SaveScript(name, editor_.With("backup ( tablespace 'USERS' );\r\n\r\nexit;\r\n"),
                                  doc_->GetCatalogSession()));
  EXPECT_EQ(Blocks().back(), Preamble() +
                                 "stw_ledger.replaceScript('it''s;nightly');\n"
                                 "line := 'backup ( tablespace ''USERS'' );\r\n';stw_ledger.putLine(line);\n"
                                 "line := '\r\n';stw_ledger.putLine(line);\n"
                                 "line := 'exit;\r\n';stw_ledger.putLine(line);\n"
                                 "stw_ledger.commitChanges;\t\n"
                                 "end;\n");
  EXPECT_EQ(StoredLines(name), (std::vector<std::string>{"backup ( tablespace 'USERS' );\r\n", "\r\n", "exit;\r\n"}));
  ASSERT_TRUE(script_->SaveScript("b", editor_.With("list backup;"), doc_->GetCatalogSession()));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", name}));
  EXPECT_TRUE(script_->IsScriptInCatalog(name));
  EXPECT_FALSE(script_->IsScriptInCatalog("B"));  // exactly, case and all

  // Read back through the scratch table: each line ends with CR LF once.
  ASSERT_TRUE(script_->LoadScript("b", doc_->GetCatalogSession()));
  EXPECT_EQ(script_->GetStoredScriptText(), "list backup;\r\n");
  ASSERT_TRUE(script_->LoadScript(name, doc_->GetCatalogSession()));
  EXPECT_EQ(script_->GetStoredScriptText(), "backup ( tablespace 'USERS' );\r\n\r\nexit;\r\n");
  EXPECT_EQ(Blocks().back(), Preamble() +
                                 "stw_ledger.getScript('it''s;nightly');\n"
                                 "loop\t\n"
                                 "line := stw_ledger.getLine();\t\n"
                                 "if line is null then \n"
                                 "exit;\n"
                                 "else insert into QRM_Kyb_Tmp_StoredScriptTable (name) values (line);\n"
                                 "\tend if;\n"
                                 "end loop;\n"
                                 "commit;\n"
                                 "end;\n");
  EXPECT_EQ(CatalogTables("QRM_Kyb_Tmp_StoredScriptTable"), 0u);  // dropped after reading

  ASSERT_TRUE(script_->DeleteScript(name));
  EXPECT_EQ(Blocks().back(), Preamble() +
                                 "stw_ledger.deleteScript('it''s;nightly');\n"
                                 "stw_ledger.commitChanges;\t\n"
                                 "end;\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
}

TEST_F(QvrScripts, ALeftOverTableStopsTheDefaultNameAndIsMadeAgainForASetName) {
  ASSERT_TRUE(script_->SaveScript("s", editor_.With("a\r\n"), doc_->GetCatalogSession()));
  CoWubSes* catalog = doc_->GetCatalogSession();
  QveParamSet p;
  p.AddItem(QvrStoredScript::kDefaultTempTable);
  catalog->DoVoidSQLAction("CreateKybStoredScriptTempTable", &p, nullptr);
  const size_t blocks = Blocks().size();
  responder().ExpectMessageText("The table QRM_Kyb_Tmp_StoredScriptTable already exists").Answer(IDOK);
  EXPECT_FALSE(script_->LoadScript("s", catalog));
  EXPECT_EQ(Blocks().size(), blocks);  // nothing read, the table left alone
  EXPECT_EQ(CatalogTables(QvrStoredScript::kDefaultTempTable), 1u);

  // A name from the setting is dropped and made again, and loading goes on.
  plat::reg::CreateKey(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER");
  plat::reg::SetString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "QMRKYB_TmpTableNameForStoredScript",
                       "BK_SCRIPTS");
  QveParamSet q;
  q.AddItem("BK_SCRIPTS");
  catalog->DoVoidSQLAction("CreateKybStoredScriptTempTable", &q, nullptr);
  ASSERT_TRUE(script_->LoadScript("s", catalog));
  EXPECT_EQ(script_->GetStoredScriptText(), "a\r\n");
  EXPECT_EQ(CatalogTables("BK_SCRIPTS"), 0u);
}

TEST_F(QvrScripts, ATableNameThatIsNoPlainNameIsRefused) {
  plat::reg::CreateKey(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER");
  plat::reg::SetString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "QMRKYB_TmpTableNameForStoredScript",
                       "T (name) values ('x'); drop table rc_script; --");
  const size_t blocks = Blocks().size();
  responder().ExpectMessage(12016).Answer(IDOK);
  EXPECT_FALSE(script_->LoadScript("s", doc_->GetCatalogSession()));
  EXPECT_EQ(Blocks().size(), blocks);
  EXPECT_EQ(CatalogTables("rc_script"), 1u);
}

TEST_F(QvrScripts, SavingIsRefusedWithoutACatalogOrWithALineTooLong) {
  const size_t blocks = Blocks().size();
  responder().ExpectMessage(14905).Answer(IDOK);
  EXPECT_FALSE(script_->SaveScript("long", editor_.With(("a\r\n" + std::string(1023, 'x') + "\r\n").c_str()),
                                   doc_->GetCatalogSession()));
  EXPECT_TRUE(script_->SaveScript("fits", editor_.With(("a\r\n" + std::string(1022, 'x') + "\r\n").c_str()),
                                  doc_->GetCatalogSession()));
  EXPECT_EQ(Blocks().size(), blocks + 1);
  doc_->SetUseRecoveryCatalog(FALSE);
  responder().ExpectMessage(14211).Answer(IDOK);
  EXPECT_FALSE(script_->SaveScript("s", editor_.With("a"), doc_->GetCatalogSession()));
  responder().ExpectMessage(14210).Answer(IDOK);
  EXPECT_FALSE(script_->SaveScript("s", editor_.With("a"), nullptr));
  responder().ExpectMessage(14211).Answer(IDOK);
  EXPECT_FALSE(script_->DeleteScript("fits"));
  EXPECT_EQ(Blocks().size(), blocks + 1);
  EXPECT_TRUE(StoredLines("long").empty());
}

TEST_F(QvrScripts, CommitFailsOnceWithoutAMessageAfterARefusal) {
  EXPECT_TRUE(script_->Commit().Succeeded());
  script_->RefuseNextCommit();
  QvoResult r = script_->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(r.GetErrorText().IsEmpty());
  EXPECT_TRUE(script_->Commit().Succeeded());
}

TEST_F(QvrScripts, ImportTakesTextFilesAndRefusesTheRestLeavingTheScript) {
  ASSERT_TRUE(script_->ImportScript(File("two.txt", "list backup;\nexit;").c_str(), "two"));
  EXPECT_EQ(script_->GetStoredScriptText(), "list backup;\r\nexit;\r\n");
  EXPECT_EQ(script_->GetStoredScriptName(), "two");
  ASSERT_TRUE(script_->ImportScript(File("crlf.txt", "a\r\n\r\nb\r\n").c_str(), "crlf"));
  EXPECT_EQ(script_->GetStoredScriptText(), "a\r\n\r\nb\r\n");
  struct Case {
    const char* what;
    std::string bytes;
    UINT message;
  } cases[] = {
      {"empty", "", 14207},
      {"binary", std::string("a\0b\n", 4), 14907},
      {"not UTF-8", "caf\xe9\n", 14907},
      {"a line over the catalog's line", std::string(1023, 'x') + "\n", 14905},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.message == 14907)
      responder().ExpectMessageText("is not a text file").Answer(IDOK);
    else
      responder().ExpectMessage(c.message).Answer(IDOK);
    EXPECT_FALSE(script_->ImportScript(File("bad.txt", c.bytes).c_str(), "bad"));
    EXPECT_EQ(script_->GetStoredScriptText(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(script_->GetStoredScriptName(), "crlf");
  }
  responder().ExpectMessageText("/missing.txt cannot be opened").Answer(IDOK);
  EXPECT_FALSE(script_->ImportScript((dir() + "/missing.txt").c_str(), "m"));
  responder().ExpectMessageText(dir() + " cannot be opened").Answer(IDOK);
  EXPECT_FALSE(script_->ImportScript(dir().c_str(), "m"));
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrScripts, ExportWritesTheLinesWithCrLf) {
  const std::string path = dir() + "/out.txt";
  ASSERT_TRUE(script_->ExportScript(path.c_str(), editor_.With("list backup;\r\n\r\nexit;")));
  EXPECT_EQ(Slurp(path), "list backup;\r\n\r\nexit;");
  ASSERT_TRUE(script_->ExportScript(path.c_str(), editor_.With("a\nb\n")));
  EXPECT_EQ(Slurp(path), "a\r\nb\r\n");
  responder().ExpectMessageText("/no/such/dir/x.txt cannot be opened").Answer(IDOK);
  EXPECT_FALSE(script_->ExportScript((dir() + "/no/such/dir/x.txt").c_str(), editor_.With("a")));
}

// ---- the editor page, in the stored-script sheet ----

class QvrScriptPage : public QvrScripts {
 protected:
  QvrStoredScriptPage* Page() {
    QvoPropertySheet* sheet = script_->GetPropertySheet();
    return sheet ? dynamic_cast<QvrStoredScriptPage*>(sheet->GetPage(0)) : nullptr;
  }
  BOOL ApplyEnabled() {
    CWnd* apply = script_->GetPropertySheet()->GetButtonOnID(40048);
    return apply && apply->IsWindowEnabled();
  }
  std::vector<std::string> CommandFiles() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(clientHome() + "/fenrod/temp"))
      if (e.path().filename().string().rfind("hxkr", 0) == 0) out.push_back(Slurp(e.path().string()));
    return out;
  }
};

TEST_F(QvrScriptPage, OkWithTheSavedTextRunsTheStoredScriptAsAConsoleJob) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  auto obj = Object(18, "USERS");
  obj->AddChannel("c1");
  obj->SetTag("S1");
  CString list, backup;
  obj->GetAllocateChannelCommands(list);
  obj->GetBackupCommand(backup);
  ASSERT_TRUE(obj->StoreScriptInCatalog("nightly", "{\n" + list + backup + "\n}\n"));
  script_->SetStoredScriptName("nightly");
  responder()
      .ExpectSheet(QVR_IDD_STORED_SCRIPT)
      .Call([&](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(QVR_IDC_SCRIPT_NAME), "nightly");
        EXPECT_EQ(Page()->GetEditor().GetLineText(0), "{");
        EXPECT_FALSE(ApplyEnabled());
        EXPECT_FALSE(Page()->GetEditor().GetModify());
      })
      .Press(IDOK);
  responder().ExpectDialog(30375).Press(IDOK);
  responder().ExpectMessage(14186).Answer(IDOK);
  EXPECT_EQ(script_->OpenScript(), IDOK);
  EXPECT_EQ(CommandFiles(), (std::vector<std::string>{"run {  \r\nexecute script 'nightly';\r\n\r\n} "}));
  EXPECT_EQ(script_->GetUniqueJobName(), "nightly");
  EXPECT_TRUE(WaitForJobs());
  const auto [ok, out] = qvrtest::RunsOf(*console_, script_->GetJob().GetJobId());
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("executing script: nightly"), std::string::npos) << out;
  plat::srv::Rows sets = On("CATALOG", "SELECT tag FROM rc_backup_set");
  ASSERT_EQ(sets.count(), 1u);
  EXPECT_EQ(sets.at(0, 0), "S1");
}

TEST_F(QvrScriptPage, OkAfterAnEditRunsTheEditedTextWithoutSavingIt) {
  ASSERT_TRUE(script_->SaveScript("s", editor_.With("list backup;\r\n"), doc_->GetCatalogSession()));
  script_->SetStoredScriptName("s");
  responder()
      .ExpectSheet(QVR_IDD_STORED_SCRIPT)
      .Call([&](plat::ui::ModalTarget&) {
        Page()->GetEditor().SetSel(0, 0);
        Page()->GetEditor().plat_TypeText("report schema;\r");
        EXPECT_TRUE(ApplyEnabled());
      })
      .Press(IDOK);
  responder().ExpectDialog(QVR_IDD_SCRIPT_MODIFIED).Press(QVR_IDC_RUN_UNSAVED);
  responder().ExpectDialog(30375).Press(IDOK);
  responder().ExpectMessage(14186).Answer(IDOK);
  EXPECT_EQ(script_->OpenScript(), IDOK);
  EXPECT_EQ(CommandFiles(), (std::vector<std::string>{"run report schema;\r\nlist backup;\r\n"}));
  EXPECT_EQ(StoredLines("s"), (std::vector<std::string>{"list backup;\r\n"}));
}

TEST_F(QvrScriptPage, OkWithoutANameOrALineEndInItIsRefusedAndTheSheetStays) {
  struct Case {
    const char* name;
    UINT message;
  } cases[] = {{"", 14206}, {"a\nb", 14902}};
  for (const Case& c : cases) {
    responder()
        .ExpectSheet(QVR_IDD_STORED_SCRIPT)
        .Call([&](plat::ui::ModalTarget&) {
          Page()->GetEditor().SetWindowText("list backup;");
          Page()->SetDlgItemText(QVR_IDC_SCRIPT_NAME, c.name);
        })
        .Press(IDOK)
        .Call([&](plat::ui::ModalTarget& t) {
          EXPECT_TRUE(t.IsOpen());
          EXPECT_FALSE(script_->IsCommitRefused());  // the refusal was taken by the commit
        })
        .Press(IDCANCEL);
    responder().ExpectMessage(c.message).Answer(IDOK);
    EXPECT_EQ(script_->NewScript(), IDCANCEL);
  }
  EXPECT_TRUE(CommandFiles().empty());
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrScriptPage, ApplyAsksBeforeReplacingAScriptOfTheSameName) {
  ASSERT_TRUE(script_->SaveScript("s", editor_.With("a\r\n"), doc_->GetCatalogSession()));
  responder()
      .ExpectSheet(QVR_IDD_STORED_SCRIPT)
      .SetText(QVR_IDC_SCRIPT_NAME, "s")
      .Call([&](plat::ui::ModalTarget&) { Page()->GetEditor().SetWindowText("b\r\n"); })
      .Press(40048)
      .Call([&](plat::ui::ModalTarget&) { EXPECT_TRUE(ApplyEnabled()); })
      .Press(40048)
      .Call([&](plat::ui::ModalTarget&) { EXPECT_FALSE(ApplyEnabled()); })
      .Press(IDCANCEL);
  responder().ExpectMessage(14208).Answer(IDNO);
  responder().ExpectMessage(14208).Answer(IDYES);
  EXPECT_EQ(script_->NewScript(), IDCANCEL);
  EXPECT_EQ(StoredLines("s"), (std::vector<std::string>{"b\r\n"}));
}

TEST_F(QvrScriptPage, TypingAndRenamingBackToTheSavedScriptMakeItSavedAgain) {
  ASSERT_TRUE(script_->SaveScript("s", editor_.With("ab\r\n"), doc_->GetCatalogSession()));
  script_->SetStoredScriptName("s");
  responder()
      .ExpectSheet(QVR_IDD_STORED_SCRIPT)
      .Call([&](plat::ui::ModalTarget& t) {
        CRichEditCtrl& e = Page()->GetEditor();
        EXPECT_FALSE(ApplyEnabled());
        e.SetSel(2, 2);
        e.plat_TypeText("c");
        EXPECT_TRUE(ApplyEnabled());
        e.SetSel(2, 3);
        e.ReplaceSel("");
        EXPECT_FALSE(ApplyEnabled());
        t.SetText(QVR_IDC_SCRIPT_NAME, "t");
        EXPECT_TRUE(ApplyEnabled());
        EXPECT_EQ(script_->GetStoredScriptName(), "t");
        t.SetText(QVR_IDC_SCRIPT_NAME, "s");
        EXPECT_FALSE(ApplyEnabled());
      })
      .Press(IDCANCEL);
  EXPECT_EQ(script_->OpenScript(), IDCANCEL);
}

TEST_F(QvrScriptPage, ImportNamesTheScriptAfterItsFileAndExportAsksBeforeReplacing) {
  const std::string file = File("nightly.txt", "list backup;\nexit;\n");
  const std::string out = File("out.txt", "keep");
  responder()
      .ExpectSheet(QVR_IDD_STORED_SCRIPT)
      .Press(QVR_IDC_SCRIPT_IMPORT)
      .Call([&](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(QVR_IDC_SCRIPT_NAME), "nightly");
        EXPECT_EQ(script_->GetStoredScriptName(), "nightly");
        EXPECT_TRUE(ApplyEnabled());  // not yet in the catalog
        EXPECT_EQ(Page()->GetEditor().GetLineText(1), "exit;");
        EXPECT_EQ(script_->GetPropertySheet()->GetTitle(), CString(GetAppMessage(14214)) + "nightly");
      })
      .Press(QVR_IDC_SCRIPT_EXPORT)
      .Call([&](plat::ui::ModalTarget&) { EXPECT_EQ(Slurp(out), "keep"); })
      .Press(QVR_IDC_SCRIPT_EXPORT)
      .Call([&](plat::ui::ModalTarget&) { EXPECT_EQ(Slurp(out), "list backup;\r\nexit;\r\n"); })
      .Press(IDCANCEL);
  responder().ExpectFileDialog().Path(file).Answer(IDOK);
  responder().ExpectFileDialog().Path(out).Answer(IDOK);
  responder().ExpectMessage(14908).Answer(IDNO);
  responder().ExpectFileDialog().Path(out).Answer(IDOK);
  responder().ExpectMessage(14908).Answer(IDYES);
  EXPECT_EQ(script_->NewScript(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
}

// ---- the list dialog ----

TEST_F(QvrScriptPage, TheListSelectsTheNextScriptAfterADeleteAndEndsDisabled) {
  for (const char* n : {"a", "b", "c"})
    ASSERT_TRUE(script_->SaveScript(n, editor_.With("list backup;"), doc_->GetCatalogSession()));
  QvrStoredScriptListDlg dlg(script_.get(), nullptr);
  ASSERT_TRUE(dlg.Create(QVR_IDD_STORED_SCRIPT_LIST, nullptr));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(QVR_IDC_SCRIPT_LIST));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetCurSel(), 0);
  list->SetCurSel(2);
  dlg.OnDelete();  // the last: the new last is selected
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetCurSel(), 1);
  list->SetCurSel(0);
  dlg.OnDelete();  // another: the same place
  CString left;
  list->GetText(list->GetCurSel(), left);
  EXPECT_EQ(left, "b");
  dlg.OnDelete();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
  EXPECT_FALSE(dlg.GetDlgItem(QVR_IDC_SCRIPT_DELETE)->IsWindowEnabled());
  EXPECT_TRUE(Names().empty());
  dlg.DestroyWindow();
  // A catalog without scripts: OK and delete disabled, new still opens the editor.
  responder()
      .ExpectDialog(QVR_IDD_STORED_SCRIPT_LIST)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(QVR_IDC_SCRIPT_LIST), ""); })
      .Press(QVR_IDC_SCRIPT_NEW);
  responder().ExpectSheet(QVR_IDD_STORED_SCRIPT).Press(IDCANCEL);
  EXPECT_EQ(QvrClassFactory::Run("QvrStoredScript", script_.get()), IDOK);
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrScriptPage, AFailedDeleteKeepsItsEntry) {
  ASSERT_TRUE(script_->SaveScript("a", editor_.With("list backup;"), doc_->GetCatalogSession()));
  QvrStoredScriptListDlg dlg(script_.get(), nullptr);
  ASSERT_TRUE(dlg.Create(QVR_IDD_STORED_SCRIPT_LIST, nullptr));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(QVR_IDC_SCRIPT_LIST));
  doc_->SetUseRecoveryCatalog(FALSE);
  responder().ExpectMessage(14211).Answer(IDOK);
  dlg.OnDelete();
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(dlg.GetDlgItem(QVR_IDC_SCRIPT_DELETE)->IsWindowEnabled());
  dlg.DestroyWindow();
}

// ---- the main window's command ----

TEST_F(QvrScriptPage, TheStoredScriptsCommandListsTheRegisteredTargetsScripts) {
  ASSERT_TRUE(script_->SaveScript("weekly", editor_.With("list backup;"), doc_->GetCatalogSession()));
  EXPECT_TRUE(frame_->IsCommandEnabled(40069));
  responder()
      .ExpectDialog(QVR_IDD_STORED_SCRIPT_LIST)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(QVR_IDC_SCRIPT_LIST), "weekly"); })
      .Press(IDCANCEL);
  frame_->SendMessage(WM_COMMAND, 40069, 0);
  // Without a catalog session the target is not known to be registered.
  responder().ExpectDialog(QVR_IDD_CATALOG_BAD_LOGON).Press(IDOK);
  EXPECT_FALSE(doc_->ConnectCatalog("RCAT", "wrong", "CATALOG"));
  responder().ExpectMessage(14228).Answer(IDOK);
  frame_->SendMessage(WM_COMMAND, 40069, 0);
  EXPECT_EQ(responder().Pending(), 0u);
}

}  // namespace
