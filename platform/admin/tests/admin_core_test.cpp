// The administration libraries' core: results, strings, messages, objects,
// the byte buffer, utilities and the stored-password cipher.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvoresult.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcbuffer.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/testing/fixture.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"

namespace {

using plat::reg::Root;

// Every test gets its own message files ("QVT" in US and D).
class AdminEnv : public plat::testing::TempEnv {
 protected:
  // The base class runs first, because the files and settings below go into the temporary
  // environment it prepares. The caches are cleared last, so nothing an earlier test loaded in
  // this process hides the new files.
  void SetUp() override {
    TempEnv::SetUp();
    // A line holds a number, a tab and the text. Number 1000 is in both languages with different
    // wording, so the text read back tells which file answered.
    WriteFile("res/messages/QVT_US.msg", "1000\tThe name is not valid.\n4001\tUnexpected: %s\n");
    WriteFile("res/messages/QVT_D.msg", "1000\tDer Name ist ungueltig.\n");
    SetEnv("TAMBER_RESOURCES", path("res"));
    // A language set on the host would otherwise decide which file is read. The language test sets
    // its own through the registry.
    UnsetEnv("NLS_LANG");
    plat::res::ClearResourceCaches();
  }
  void TearDown() override {
    // Cleared before the folder goes, so the next test does not get messages cached from this
    // one's files.
    plat::res::ClearResourceCaches();
    TempEnv::TearDown();
  }
};

// One result object is taken from failure with given text, through failure with a catalogue
// message, back to success. Each setter has to replace all that the one before it left behind.
TEST_F(AdminEnv, ResultsCarryTextCauseAndCode) {
  QvoResult ok;
  EXPECT_TRUE(ok.Succeeded());
  EXPECT_TRUE(QvoResult::SUCCESS.Succeeded());
  QvoResult r;
  // This form takes the text itself, then the cause, then the code.
  r.SetFailure("server said no", 8, 942);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(r.GetCode(), 942);
  EXPECT_EQ(r.GetErrorText(), "server said no");
  QvoResult copy = r;
  EXPECT_EQ(copy.GetErrorText(), "server said no");
  // This form takes a catalogue and a message number, with the cause third. The text is looked up
  // and prefixed with the number padded to five digits, so 1000 gives QVT-01000.
  r.SetFailure("QVT", 1000, 11, 0);
  EXPECT_EQ(r.GetErrorText(), "QVT-01000: The name is not valid.");
  EXPECT_EQ(r.GetMessageNumber(), 1000u);
  EXPECT_EQ(r.GetCause(), 11);
  // Success also empties the text, so a reused result does not carry an old message along.
  r.SetSuccess();
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.GetErrorText(), "");
}

// The cause decides together with the text. Cause 2 is hidden even with text, because the user was
// told already. Cause 7 is hidden while its text is empty and shown once it has one. Cause 3 is
// shown even when empty.
TEST(QvoResult, WhichFailuresASheetShows) {
  struct Case {
    const char* text;
    int cause;
    bool shown;
  } cases[] = {{"told already", 2, false}, {"", 7, false}, {"declined, with text", 7, true},
               {"checked", 1, true},       {"server", 8, true}, {"", 3, true}};
  for (auto& c : cases) {
    QvoResult r;
    r.SetFailure(c.text, c.cause, 0);
    EXPECT_EQ(bool(r.ShouldShow()), c.shown) << c.cause << " " << c.text;
  }
  EXPECT_FALSE(QvoResult::SUCCESS.ShouldShow());
}

TEST_F(AdminEnv, MessagesLoadByNumberCatalogueAndLanguage) {
  QvxnString s;
  // The last argument chooses the prefix: 0 gives the bare text, 1 puts the catalogue and number
  // in front. The number stays available from the string either way.
  EXPECT_TRUE(s.LoadMessage(1000, "QVT", 0));
  EXPECT_EQ(s, "The name is not valid.");
  EXPECT_EQ(s.GetMessageNumber(), 1000u);
  EXPECT_TRUE(s.LoadMessage(1000, "QVT", 1));
  EXPECT_EQ(s, "QVT-01000: The name is not valid.");
  // A failed load still fills the string. The missing number 77 leaves QVT-00077, so a caller that
  // ignores the return value has something to show.
  EXPECT_FALSE(s.LoadMessage(77, "QVT", 1));
  EXPECT_EQ(s, "QVT-00077");
  // A catalogue without a file behaves the same, and the code appears although flag 0 asks for no
  // prefix.
  EXPECT_FALSE(s.LoadMessage(1, "NOPE", 0));
  EXPECT_EQ(s, "NOPE-00001");
  // The language comes from the client's setting; missing numbers fall back to US.
  plat::reg::SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "NLS_LANG", "GERMAN_GERMANY.AL32UTF8");
  // The language was looked up under the old setting, so the caches must be emptied before the
  // registry change can take effect.
  plat::res::ClearResourceCaches();
  EXPECT_EQ(QvxxCoreUtility::GetLanguageSymbol(), "D");
  EXPECT_TRUE(s.LoadMessage(1000, "QVT", 0));
  EXPECT_EQ(s, "Der Name ist ungueltig.");
}

// A plain name starts with a letter, goes on with letters, digits, _, $ or #, and has at most 30
// characters: the 30-letter row passes, the 31-letter row fails. A quoted name may hold spaces and
// lower case, but must not be empty or contain another quote or a tab.
TEST(QvxnString, IdentifierRule) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"STAFF", true},       {"staff_2$#", true},  {"\"Mixed Case\"", true}, {"2STAFF", false},     {"", false},
      {"A B", false},      {"\"\"", false},    {"\"a\"b\"", false},      {"_X", false},       {"\"x\"", true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", true}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", false},
      {"staff;drop", false}, {"\"tab\there\"", false},
  };
  for (auto& c : cases) EXPECT_EQ(bool(QvxnString::IsValidTamberID(c.name)), c.valid) << c.name;
  // Null is answered with false like any other bad name, so callers may pass it.
  EXPECT_FALSE(QvxnString::IsValidTamberID(nullptr));
  struct Id {
    const char* in;
    const char* out;
  } ids[] = {{"staff", "STAFF"}, {"  Staff ", "STAFF"}, {"\"Staff\"", "Staff"}, {"\"a b\"", "a b"}, {"", ""}};
  // Unquoted names are trimmed and put in upper case. Quoted ones lose their quotes and keep case
  // and inner spaces, so "Staff" in quotes and plain staff come out as different names.
  for (auto& i : ids) EXPECT_EQ(QvxnString::GetTamberId(i.in), i.out) << i.in;
}

TEST(QvxnString, IntegersLineEndsAndHex) {
  struct Case {
    const char* text;
    bool ok;
    // Compared for the accepted rows alone. The smallest int is written as -2147483647 - 1,
    // because 2147483648 does not fit an int before the minus is applied.
    int value;
  } cases[] = {{"42", true, 42},          {" -7 ", true, -7},         {"+3", true, 3},
               {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 0},
               {"12a", false, 0},         {"", false, 0},             {"-", false, 0},   {"1 2", false, 0}};
  for (auto& c : cases) {
    int v = 0;
    // The whole text must be one number: blanks around it and a sign are accepted, trailing
    // letters or a second number are not. One past the largest int, 2147483648, fails instead of
    // wrapping.
    EXPECT_EQ(bool(QvxnString::ConvertToInteger(c.text, v)), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // A CR is added just where an LF lacks one, so the b line, which has its CR already, does not
  // get a second.
  EXPECT_EQ(QvxnString::InsertCR("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  // A CR is dropped when an LF follows it. The last one stands alone at the end and stays.
  EXPECT_EQ(QvxnString::StripCR("a\r\nb\r\nc\r"), "a\nb\nc\r");
  EXPECT_EQ(QvxnString::StripCR(QvxnString::InsertCR("x\ny")), "x\ny");
  // The whole text, past a NUL byte.
  const std::string nul("a\r\n\0b\nc", 7);
  // The input has 7 bytes. Stripping removes the one CR and leaves 6, inserting adds one before
  // the second LF and gives 8. Lengths are passed explicitly, because a plain C string would end
  // at the NUL.
  EXPECT_EQ(QvxnString::StripCR(CString(nul)).str(), std::string("a\n\0b\nc", 6));
  EXPECT_EQ(QvxnString::InsertCR(CString(nul)).str(), std::string("a\r\n\0b\r\nc", 8));
  CByteArray raw;
  // Two digits make one byte, in either case. Writing back uses upper case, so 00ff7A returns as
  // 00FF7A.
  EXPECT_TRUE(QvxnString::HexToRaw("00ff7A", raw));
  ASSERT_EQ(raw.GetSize(), 3);
  EXPECT_EQ(raw[1], 0xFF);
  EXPECT_EQ(QvxnString::RawToHex(raw.GetData(), raw.GetSize()), "00FF7A");
  // An odd number of digits and characters that are not hex digits both fail. After the failure
  // the array is empty, so the three bytes from above cannot be mistaken for a result.
  EXPECT_FALSE(QvxnString::HexToRaw("abc", raw));
  EXPECT_FALSE(QvxnString::HexToRaw("zz", raw));
  EXPECT_EQ(raw.GetSize(), 0);
  // Unlike ConvertToInteger, this reads the leading number and ignores what follows, and it has no
  // way to report failure: no digits and a number too large for an int both give 0.
  EXPECT_EQ(QvxxUtility::TStrToInt("12kb"), 12);
  EXPECT_EQ(QvxxUtility::TStrToInt("kb"), 0);
  EXPECT_EQ(QvxxUtility::TStrToInt(" -4"), -4);
  EXPECT_EQ(QvxxUtility::TStrToInt("99999999999"), 0);
}

// An object that fills and saves a few fields through the buffer.
struct Saved : QvxcBuffer {
  CString name;
  int level = 0;
  CString note;
  // The bytes hold no field names or types, so this order is the format. RestoreAll must read the
  // same fields in the same order, and a change to one needs the same change in the other.
  BOOL SaveAll() override {
    Save(name);
    Save(level);
    Save(note);
    return TRUE;
  }
  // Stops at the first field that cannot be read, leaving the later ones as they were.
  BOOL RestoreAll() override { return Restore(name) && Restore(level) && Restore(note); }
};

TEST(QvxcBuffer, RoundTripsAndRefusesDamagedData) {
  Saved a;
  a.name = "HXK0001";
  a.level = -2;
  a.note = "";
  ASSERT_TRUE(a.DoSaveAll());
  // A text takes four bytes of length plus its characters, without a terminator, and an int takes
  // four bytes. That is 4 + 7 for the name, 4 for the level and 4 for the empty note, 19 in all.
  ASSERT_EQ(a.GetUsed(), 4 + 7 + 4 + 4);
  // Numbers are stored low byte first: the length 7 is 07 00 00 00 and the level -2 is FE FF FF
  // FF.
  const BYTE expectHead[] = {7, 0, 0, 0, 'H', 'X', 'K', '0', '0', '0', '1', 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(a.GetBuf(), a.GetBuf() + a.GetUsed()),
            std::vector<BYTE>(expectHead, expectHead + sizeof expectHead));
  Saved b;
  b.SetBuf(a.GetBuf(), a.GetUsed());
  ASSERT_TRUE(b.DoRestoreAll());
  EXPECT_EQ(b.name, "HXK0001");
  EXPECT_EQ(b.level, -2);
  // Cut short, a length past the end, and bytes left over: all refused.
  for (int cut : {3, 10, 17}) {
    Saved c;
    c.SetBuf(a.GetBuf(), cut);
    EXPECT_FALSE(c.DoRestoreAll()) << cut;
  }
  std::vector<BYTE> huge(a.GetBuf(), a.GetBuf() + a.GetUsed());
  // Byte 3 is the high byte of the name's length, which turns from 7 into 0x7F000007. The value is
  // still positive, so a check for negative lengths would not catch it; it has to be compared with
  // the bytes left.
  huge[3] = 0x7F;
  Saved d;
  d.SetBuf(huge.data(), int(huge.size()));
  EXPECT_FALSE(d.DoRestoreAll());
  huge = std::vector<BYTE>(a.GetBuf(), a.GetBuf() + a.GetUsed());
  // All three fields read well from the first 19 bytes. The refusal comes from the twentieth,
  // which no field claims.
  huge.push_back(1);
  d.SetBuf(huge.data(), int(huge.size()));
  EXPECT_FALSE(d.DoRestoreAll());
}

// Gives the cipher tests a suite name of their own while keeping AdminEnv's temporary folder and
// settings.
class QvxxCipher : public AdminEnv {};

TEST_F(QvxxCipher, RoundTripsAndRefusesTamperedText) {
  ASSERT_TRUE(QvxxUtility::InitializeEncryption("DEMO"));
  int len = 0;
  // The caller owns the returned array and must release it with delete[], which this pointer type
  // does. The length comes back through the second argument.
  std::unique_ptr<BYTE[]> enc(QvxxUtility::EncryptString("hush7", len));
  ASSERT_NE(enc, nullptr);
  // 24 bytes of nonce, the text at its own length and 16 bytes of tag, 45 together.
  EXPECT_EQ(len, 24 + 5 + 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(enc.get()), size_t(len)).find("hush7"), std::string::npos);
  CString out;
  ASSERT_TRUE(QvxxUtility::DecryptString(enc.get(), len, out));
  EXPECT_EQ(out, "hush7");
  // Any changed byte (nonce, text, tag) or a cut value is refused.
  for (int i : {0, 23, 24, 28, len - 1}) {
    std::vector<BYTE> bad(enc.get(), enc.get() + len);
    bad[size_t(i)] ^= 0x01;
    EXPECT_FALSE(QvxxUtility::DecryptString(bad.data(), len, out)) << i;
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(QvxxUtility::DecryptString(enc.get(), len - 1, out));
  // Ten bytes are less than the nonce alone, so the length has to be checked before the parts are
  // taken out.
  EXPECT_FALSE(QvxxUtility::DecryptString(enc.get(), 10, out));
  // Two encryptions of one text differ; the hex row form reads back.
  int len2 = 0;
  std::unique_ptr<BYTE[]> enc2(QvxxUtility::EncryptString("hush7", len2));
  // Each call uses a fresh nonce, so equal passwords cannot be recognised by their stored values.
  EXPECT_NE(std::vector<BYTE>(enc.get(), enc.get() + len), std::vector<BYTE>(enc2.get(), enc2.get() + len2));
  CByteArray row;
  ASSERT_TRUE(QvxnString::HexToRaw(QvxnString::RawToHex(enc.get(), len), row));
  ASSERT_TRUE(QvxxUtility::DecryptString(row.GetData(), row.GetSize(), out));
  EXPECT_EQ(out, "hush7");
  // A value made for one context does not open under another.
  ASSERT_TRUE(QvxxUtility::InitializeEncryption("OTHER"));
  EXPECT_FALSE(QvxxUtility::DecryptString(enc.get(), len, out));
}

TEST_F(QvxxCipher, KeyFileIsPrivateAndKept) {
  std::string key = QvxxUtility::KeyFilePath();
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(key.rfind(path(""), 0), 0u) << key;  // inside the test's config folder
  // Asking for the path does not create the file. The first InitializeEncryption does.
  ASSERT_FALSE(std::filesystem::exists(key));
  ASSERT_TRUE(QvxxUtility::InitializeEncryption("DEMO"));
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask drops the file type bits that stat puts in the same field. Owner read and write must
  // be all that remains.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  int len = 0;
  // Encrypted before the second start on purpose: had that start written a new key, this value
  // would no longer open.
  std::unique_ptr<BYTE[]> enc(QvxxUtility::EncryptString("pw", len));
  // A later start reads the same key.
  ASSERT_TRUE(QvxxUtility::InitializeEncryption("DEMO"));
  CString out;
  ASSERT_TRUE(QvxxUtility::DecryptString(enc.get(), len, out));
  EXPECT_EQ(out, "pw");
}

TEST_F(QvxxCipher, UnsafeOrDamagedKeyFilesAreRefusedAndLeftAlone) {
  // The registry value replaces the default location of the key file.
  plat::reg::SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "PASSWORD_KEY_FILE", path("keys/k"));
  EXPECT_EQ(QvxxUtility::KeyFilePath(), path("keys/k"));
  // 32 bytes is the right size, so the mode 0644 set next is the one reason left for a refusal.
  std::string readable = WriteFile("keys/k", std::string(32, 'k'));
  ::chmod(readable.c_str(), 0644);
  // Emptied so that the last trace line below stems from this attempt.
  plat::ui::ClearTrace();
  EXPECT_FALSE(QvxxUtility::InitializeEncryption("DEMO"));
  int len = 0;
  // After a failed start there is no key to work with, and encryption answers null instead of
  // returning the text in some other form.
  EXPECT_EQ(QvxxUtility::EncryptString("pw", len), nullptr);
  ASSERT_FALSE(plat::ui::TraceLines().empty());
  EXPECT_NE(plat::ui::TraceLines().back().find("mode 0600"), std::string::npos);
  ::chmod(readable.c_str(), 0600);
  // Now the mode is right and the size wrong, which tests the other condition by itself.
  WriteFile("keys/k", "short");
  ::chmod(readable.c_str(), 0600);
  EXPECT_FALSE(QvxxUtility::InitializeEncryption("DEMO"));
  // The file must not be replaced with a new key, since values encrypted under the old one could
  // then not be read even if the file were restored to order.
  EXPECT_EQ(ReadFile(readable), "short");
}

// An object that follows the protocol: its overrides call the base first.
class TestObject : public QvoSessObject {
 public:
  TestObject() : QvoSessObject(18) {}
  // The base call reaches the SetName override below, so a bad name fails here. The counter goes
  // up for successful calls alone, which lets the test see whether Init ran to its end.
  QvoResult Init(LPCTSTR name, CoWubSes* s, long flags) override {
    QvoResult r = QvoSessObject::Init(name, s, flags);
    if (r.Failed()) return r;
    ++inits;
    return r;
  }
  // The simple name (after the owner) must be an identifier.
  QvoResult SetName(LPCTSTR name) override {
    CString n(name);
    // For BKUSER.STAFF the dot is at 6 and the part from 7 on is checked. Without a dot
    // ReverseFind gives -1, the start becomes 0 and the whole name is checked. A bad name returns
    // before the base stores it.
    if (!QvxnString::IsValidTamberID(n.Mid(n.ReverseFind('.') + 1))) {
      QvoResult r;
      r.SetFailure("QVT", 1000, 11, 0);
      return r;
    }
    return QvoSessObject::SetName(name);
  }
  int inits = 0;
};

TEST_F(AdminEnv, SessionObjectKeepsStateAndProtocol) {
  TestObject o;
  EXPECT_EQ(o.GetType(), 18);
  EXPECT_FALSE(o.IsInitialized());
  EXPECT_TRUE(o.CheckInit().Failed());
  // A made-up address that is stored and compared. Nothing here may look behind it, and the
  // session functions installed further down ignore their argument.
  auto* session = reinterpret_cast<CoWubSes*>(0x1000);
  // The name starts with a digit. The failure from SetName, cause 11, comes out of Init unchanged
  // and the object stays uninitialised.
  QvoResult bad = o.Init("1bad", session, 0);
  EXPECT_TRUE(bad.Failed());
  EXPECT_EQ(bad.GetCause(), 11);
  EXPECT_EQ(o.inits, 0);
  EXPECT_FALSE(o.IsInitialized());
  EXPECT_TRUE(o.FullInit("BKUSER.STAFF", session, 4).Succeeded());
  EXPECT_EQ(o.inits, 1);
  EXPECT_TRUE(o.IsInitialized());
  EXPECT_EQ(o.GetSession(), session);
  EXPECT_EQ(o.GetInitFlags(), 4);
  EXPECT_EQ(o.GetName(), "BKUSER.STAFF");
  EXPECT_EQ(o.GetParentName(), "BKUSER");
  EXPECT_EQ(o.GetObjTypeText(), "Tablespace");
  // The second argument asks for the plural. A type without a name of its own, such as 424242,
  // falls back to the general word.
  EXPECT_EQ(QvoObject::QvoTypeToString(18, 1), "Tablespaces");
  EXPECT_EQ(QvoObject::QvoTypeToString(73, 0), "Array Type");
  EXPECT_EQ(QvoObject::QvoTypeToString(39, 0), "Table");
  EXPECT_EQ(QvoObject::QvoTypeToString(424242, 1), "Objects");
  o.SetSQLText("ALTER TABLESPACE USERS OFFLINE");
  EXPECT_EQ(o.GetSQLText(), "ALTER TABLESPACE USERS OFFLINE");
  o.SetCreating();
  o.SetModified();
  EXPECT_TRUE(o.IsCreating());
  EXPECT_TRUE(o.IsModified());
  TestObject copy(o);
  EXPECT_EQ(copy.GetName(), "BKUSER.STAFF");
  EXPECT_TRUE(copy.IsModified());
  // No session services: no version, no schema, no connect string.
  plat::admin::SetSessionInfo({});
  EXPECT_EQ(o.GetDBVersion(), 0);
  EXPECT_EQ(o.RetrieveConnectString(), "");
  // The functions give the user, the version and the connect string, in that order. The schema is
  // the user in upper case, and the connect string loses everything from the slash up to the @.
  plat::admin::SetSessionInfo({[](CoWubSes*) { return std::string("bkuser"); }, [](CoWubSes*) { return 6; },
                               [](CoWubSes*) { return std::string("bkuser/hush7@DEMO"); }});
  EXPECT_EQ(o.GetDBVersion(), 6);
  EXPECT_EQ(o.GetDefaultSchemaName(), "BKUSER");
  EXPECT_EQ(o.RetrieveConnectString(), "bkuser@DEMO");  // never the password
  // The functions are shared by the whole process, so they are taken out again for the tests that
  // follow.
  plat::admin::SetSessionInfo({});
  EXPECT_EQ(QvoSessObject::OnDragOver(nullptr, 0), DROPEFFECT(DROPEFFECT_NONE));
}

TEST_F(AdminEnv, WithoutAWindowLayerLaunchDialogFails) {
  plat::admin::SetDialogLauncher(nullptr);
  TestObject o;
  QvoResult r = o.LaunchDialog();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
}

TEST_F(AdminEnv, MessageDialogGoesThroughTheResponder) {
  std::vector<std::string> failures;
  auto& resp = plat::ui::ModalResponder::Instance();
  // Collects what the responder reports instead of failing on the spot. The list is checked after
  // Uninstall, so reports made up to then count too.
  resp.Install([&](const std::string& m) { failures.push_back(m); });
  // The first answer is matched by message number, the second by text, as a plain string has no
  // number to match.
  resp.ExpectMessage(1000).Answer(IDOK);
  resp.ExpectMessageText("Continue?").Answer(IDNO);
  QvxnString s;
  s.LoadMessage(1000, "QVT", 0);  // flag 0: no number in the text, yet the number is known
  EXPECT_EQ(QvxnMsgDlg(s).DoModal(), IDOK);
  EXPECT_EQ(QvxnMsgDlg("Continue?").DoModal(MB_YESNO), IDNO);
  resp.Uninstall();
  EXPECT_TRUE(failures.empty());
}

TEST_F(AdminEnv, UtilitiesReadRegistryAndHome) {
  // The last part of a path can be a value or a key. RootNode is a value of Navigator, while Other
  // is a key whose default value is read. A path that names no root is looked up under
  // ClassesRoot.
  plat::reg::CreateKey(Root::ClassesRoot, "TamberKybConsole\\Navigator");
  plat::reg::SetString(Root::ClassesRoot, "TamberKybConsole\\Navigator", "RootNode", "named");
  plat::reg::CreateKey(Root::ClassesRoot, "TamberKybConsole\\Navigator\\Other");
  plat::reg::SetString(Root::ClassesRoot, "TamberKybConsole\\Navigator\\Other", "", "default");
  CString v;
  EXPECT_TRUE(QvxxUtility::GetRegistryStr("TamberKybConsole\\Navigator\\RootNode", v));
  EXPECT_EQ(v, "named");
  EXPECT_TRUE(QvxxUtility::GetRegistryStr("TamberKybConsole\\Navigator\\Other", v));
  EXPECT_EQ(v, "default");
  EXPECT_TRUE(QvxxUtility::GetRegistryStr("HKEY_LOCAL_MACHINE\\SOFTWARE\\TAMBER\\LOCAL_CONNECTION", v));
  EXPECT_EQ(v, "LOCAL");
  EXPECT_FALSE(QvxxUtility::GetRegistryStr("TamberKybConsole\\Navigator\\Missing", v));
  // A miss clears the result, which still held LOCAL from the call before.
  EXPECT_EQ(v, "");
  EXPECT_EQ(QvxxUtility::GetTamberHome(), clientHome().c_str());
  // The environment variable wins while it is set. Without it the registry is asked.
  UnsetEnv("TAMBER_HOME");
  EXPECT_EQ(QvxxUtility::GetTamberHome(), path("tamber").c_str());  // the "HOME" setting
  EXPECT_EQ(QvxnDate::GetDate(COleDateTime(2024, 3, 9, 7, 5, 0)), "2024-03-09 07:05:00");
  COleDateTime t;
  EXPECT_TRUE(QvxnDate::ParseDate("2024-03-09 07:05:00", t));
  EXPECT_EQ(t, COleDateTime(2024, 3, 9, 7, 5, 0));
  // Parsing takes the layout GetDate writes. A date with the day first and dots is refused, not
  // guessed at.
  EXPECT_FALSE(QvxnDate::ParseDate("09.03.2024", t));
}

TEST(QmrTraceSink, ChecksAndTracesGoToTheSink) {
  // The exact count of two lines below needs an empty trace. A failed check writes its line and
  // returns, so the second call is reached.
  plat::ui::ClearTrace();
  QmrAssertFailedLine("qvr_obj", 120);
  QmrTrace("QvrBackupObject::Backup got an unknown QvrDialogDisplayMode type");
  auto lines = plat::ui::TraceLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Assertion failed: qvr_obj, line 120");
  EXPECT_EQ(lines[1], "QvrBackupObject::Backup got an unknown QvrDialogDisplayMode type");
}

}  // namespace
