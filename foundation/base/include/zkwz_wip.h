// The work-in-progress object and its factory, installed by a user-interface
// library, and the two hooks a program may give the window implementation.
#pragma once

#include "zkfc_api.h"

#include "zkst_string.h"

class ZKFC_API ZKWZ_Wip {
 public:
  // Construction installs the object, so the newest one built is what TheWip answers. The one it
  // displaces is neither deleted nor remembered.
  ZKWZ_Wip() { m_theWip = this; }
  // A copy does not install itself, and the body leaves m_theWip alone. Making or destroying a
  // copy therefore never changes which object is installed.
  ZKWZ_Wip(const ZKWZ_Wip&) {}
  // Assignment moves no state, so the installed pointer keeps naming the same object.
  ZKWZ_Wip& operator=(const ZKWZ_Wip&) { return *this; }
  // Uninstalls this object when it is the one installed.
  virtual ~ZKWZ_Wip();
  virtual void SendWipMessage(const ZKST_String& text, long option1, long option2) = 0;
  virtual void SendWipMessageNumber(long number, long option1, long option2) = 0;
  static ZKWZ_Wip* TheWip() { return m_theWip; }

 private:
  static ZKWZ_Wip* m_theWip;
};

class ZKFC_API ZKWZ_WipFactory {
 public:
  // Unlike ZKWZ_Wip, building a factory does not install it; that takes a separate call to the
  // protected setter below.
  ZKWZ_WipFactory() = default;
  ZKWZ_WipFactory(const ZKWZ_WipFactory&) = default;
  ZKWZ_WipFactory& operator=(const ZKWZ_WipFactory&) = default;
  virtual ~ZKWZ_WipFactory();
  virtual ZKWZ_Wip* CreateWip() = 0;
  virtual void DisplayWip() = 0;
  virtual void DismissWip() = 0;
  virtual long IsWipCreated() const = 0;
  virtual long IsWipVisible() const = 0;
  static ZKWZ_WipFactory* TheWipFactory() { return m_theFactory; }

 protected:
  // Only derived classes can reach this overload. It keeps the bare pointer and does not delete
  // the factory it replaces; null leaves none installed.
  static void TheWipFactory(ZKWZ_WipFactory* factory) { m_theFactory = factory; }

 private:
  static ZKWZ_WipFactory* m_theFactory;
};

class ZKFC_API ZKWZ_WipStatusBar {
 public:
  ZKWZ_WipStatusBar() = default;
  ZKWZ_WipStatusBar(const ZKWZ_WipStatusBar&) {}
  ZKWZ_WipStatusBar& operator=(const ZKWZ_WipStatusBar&) { return *this; }
  virtual ~ZKWZ_WipStatusBar() = default;
  virtual void StatusText(const ZKST_String& text) = 0;
};

class ZKFC_API ZKWZ_ProcessingIndicator {
 public:
  ZKWZ_ProcessingIndicator() = default;
  ZKWZ_ProcessingIndicator(const ZKWZ_ProcessingIndicator&) {}
  ZKWZ_ProcessingIndicator& operator=(const ZKWZ_ProcessingIndicator&) { return *this; }
  virtual ~ZKWZ_ProcessingIndicator() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};
