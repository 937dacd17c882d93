#include "zkut_client.h"

#include "zkst_arg.h"
#include "zkut_logwriter.h"

ZKUT_Client::ZKUT_Client() : m_dump(new ZKUT_Dump), m_refresh(new ZKUT_Refresh), m_fatal(new ZKUT_Fatal) {}

ZKUT_Client::ZKUT_Client(const ZKUT_Client& o)
    : ZKEL_Element(o),
      m_name(o.m_name),
      m_name_message(o.m_name_message),
      m_facility(o.m_facility),
      m_version(o.m_version),
      m_subkey(o.m_subkey),
      m_home(o.m_home),
      m_debug_flags(o.m_debug_flags),
      m_wip_flags(o.m_wip_flags),
      m_session_id(o.m_session_id),
      m_dump(static_cast<ZKUT_Dump*>(o.m_dump->Clone())),
      m_refresh(static_cast<ZKUT_Refresh*>(o.m_refresh->Clone())),
      m_fatal(static_cast<ZKUT_Fatal*>(o.m_fatal->Clone())),
      m_exit_hooks(o.m_exit_hooks),
      m_cancel_hooks(o.m_cancel_hooks) {}

ZKUT_Client& ZKUT_Client::operator=(const ZKUT_Client& o) {
  if (&o == this) return *this;
  m_name = o.m_name;
  m_name_message = o.m_name_message;
  m_facility = o.m_facility;
  m_version = o.m_version;
  m_subkey = o.m_subkey;
  m_home = o.m_home;
  m_debug_flags = o.m_debug_flags;
  m_log_file = o.m_log_file;
  m_log_file_arg = o.m_log_file_arg;
  m_wip_flags = o.m_wip_flags;
  m_session_id = o.m_session_id;
  m_exit_hooks = o.m_exit_hooks;
  m_cancel_hooks = o.m_cancel_hooks;
  SetDumpCallback(*o.m_dump);
  SetRefreshCallback(*o.m_refresh);
  SetFatalCallback(*o.m_fatal);
  return *this;  // the report writer stays this client's own
}

ZKUT_Client::~ZKUT_Client() {
  delete m_dump;
  delete m_refresh;
  delete m_fatal;
  delete m_report;
}

const ZKST_String& ZKUT_Client::Name() {
  if (m_name_message) m_name.Format(static_cast<unsigned long>(m_name_message));
  return m_name;
}

void ZKUT_Client::Name(long message) {
  m_name_message = message;
  m_name.Format(ZKST_String(Mask()), ZKST_Arg(message));
}

void ZKUT_Client::Report(ZKUT_LogWriter* writer) {
  if (writer == m_report) return;
  delete m_report;
  m_report = writer;
}

void ZKUT_Client::SetCancelCallback(const ZKUT_Cancel& hook) {
  m_cancel_hooks.Append(const_cast<ZKUT_Cancel*>(&hook), ZKLI_CLONE);
}

void ZKUT_Client::RemoveCancelCallback() {
  if (m_cancel_hooks.Count()) m_cancel_hooks.Delete(m_cancel_hooks.Count());
}

void ZKUT_Client::SetExitCallback(const ZKUT_Exit& hook) {
  m_exit_hooks.Append(const_cast<ZKUT_Exit*>(&hook), ZKLI_CLONE);
}

void ZKUT_Client::SetDumpCallback(const ZKUT_Dump& hook) {
  auto* clone = static_cast<ZKUT_Dump*>(hook.Clone());
  delete m_dump;
  m_dump = clone;
}

void ZKUT_Client::SetRefreshCallback(const ZKUT_Refresh& hook) {
  auto* clone = static_cast<ZKUT_Refresh*>(hook.Clone());
  delete m_refresh;
  m_refresh = clone;
}

void ZKUT_Client::SetFatalCallback(const ZKUT_Fatal& hook) {
  auto* clone = static_cast<ZKUT_Fatal*>(hook.Clone());
  delete m_fatal;
  m_fatal = clone;
}

void ZKUT_Client::Cancel() {
  if (auto* hook = static_cast<ZKUT_Cancel*>(m_cancel_hooks.Last())) hook->Cancel();
}

void ZKUT_Client::Exit() {
  for (long i = 0; i < m_exit_hooks.Count(); ++i) static_cast<ZKUT_Exit*>(m_exit_hooks[i])->Exit();
}
