// Utilities of the administration libraries: the client home, registry
// strings, resource registration, conversions and the stored-password cipher.
//
// The cipher is authenticated (XChaCha20-Poly1305) under a random key of this
// installation, kept in a file readable by its owner only: the file named by
// HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER" "PASSWORD_KEY_FILE", else
// $XDG_CONFIG_HOME/tamber/password.key. The text given to InitializeEncryption
// is bound into every encrypted value, so a value only decrypts under the
// same text. An encrypted value is 24 bytes of nonce followed by the cipher
// text and its 16-byte tag.
#pragma once

#include "plat/api.h"

#include <string>

#include "plat/ui/cstring.h"

class CWnd;

class PLAT_API QvxxUtility {
 public:
  // A registry string by its whole path: the key path, a backslash and the
  // value name (the value of that name under the key), or a key's default
  // value. The path may start with a root name; HKEY_CLASSES_ROOT otherwise.
  // FALSE when absent.
  static BOOL GetRegistryStr(LPCTSTR wholePath, CString& value);
  // The client software's home (plat::ClientHome): $TAMBER_HOME, else the
  // "HOME" setting under HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER", else the
  // user's data folder ($XDG_DATA_HOME/tamber, ~/.local/share/tamber), the
  // same for every program and the console.
  static CString GetTamberHome();
  // Adds a resource library to the framework's search; FALSE when it does not exist.
  static BOOL RegisterResource(LPCTSTR libraryName);

  // Prepares the cipher: loads the installation key (creating it on first use)
  // and binds the context text. FALSE, with the reason in the trace, when the
  // key file cannot be read or made safely.
  static BOOL InitializeEncryption(LPCTSTR context);
  // A new[]-allocated encrypted copy of the text (free with delete[]) and its
  // length; nullptr when the cipher is not initialised.
  static BYTE* EncryptString(LPCTSTR text, int& length);
  // FALSE (text emptied) for a value that was changed, cut, made under another
  // key or context, or when the cipher is not initialised.
  static BOOL DecryptString(const BYTE* bytes, int length, CString& text);
  // Where the installation key lives.
  static std::string KeyFilePath();

  // The whole text of a rich-edit or edit control.
  static BOOL GetRichEditText(CWnd* control, CString& text);
  // The leading decimal integer of a text; 0 when there is none.
  static int TStrToInt(LPCTSTR text);
  static BOOL IsWindows95() { return FALSE; }
};
