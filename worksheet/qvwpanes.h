// What the document reaches of the main window: the entry and display panes,
// the caption, the menu and the posting of commands. The main frame and the
// panes implement it; QvwTextPanes keeps them as plain text, for a start
// without windows and for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plat/ui/types.h"

struct QvwMenuItem {
  UINT id = 0;
  std::string text;
};
using QvwSubmenu = std::vector<QvwMenuItem>;

class QvwPanes {
 public:
  virtual ~QvwPanes() = default;
  // The display pane.
  virtual void AppendDisplay(const std::string& text) = 0;
  virtual std::string DisplayText() const = 0;
  virtual void DisplayCaretToEnd() = 0;
  // The entry pane.
  virtual std::string EntryText() const = 0;
  virtual void SetEntryText(const std::string& text) = 0;
  virtual bool EntryModified() const = 0;
  virtual void SetEntryModified(bool modified) = 0;
  virtual std::string EntryFile() const = 0;  // empty when the entry has no file
  virtual void SelectEntryAndFocus() = 0;
  // Repaints the panes, the status bar and the splitter at once.
  virtual void RepaintNow() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::vector<QvwSubmenu>& Menu() = 0;
  // Posts (later) or sends (now) WM_COMMAND with this id to the main window.
  virtual void PostCommand(UINT id) = 0;
  virtual void SendCommand(UINT id) = 0;
  // The document is going: nothing may reach it any more.
  virtual void DocumentGone() {}
};

class QvwTextPanes : public QvwPanes {
 public:
  void AppendDisplay(const std::string& text) override { display_ += text; }
  std::string DisplayText() const override { return display_; }
  void DisplayCaretToEnd() override { caret_ = display_.size(); }
  std::string EntryText() const override { return entry_; }
  void SetEntryText(const std::string& text) override { entry_ = text; }
  bool EntryModified() const override { return modified_; }
  void SetEntryModified(bool m) override { modified_ = m; }
  std::string EntryFile() const override { return file_; }
  void SelectEntryAndFocus() override { entrySelected_ = true; }
  void RepaintNow() override { ++repaints_; }
  void SetCaption(const std::string& c) override { caption_ = c; }
  std::vector<QvwSubmenu>& Menu() override { return menu_; }
  void PostCommand(UINT id) override { posted_.push_back(id); }
  void SendCommand(UINT id) override {
    sent_.push_back(id);
    if (onSend) onSend(id);
  }

  std::string display_, entry_, file_, caption_;
  size_t caret_ = 0;
  bool modified_ = false, entrySelected_ = false;
  int repaints_ = 0;
  std::vector<QvwSubmenu> menu_;
  std::vector<UINT> posted_, sent_;
  std::function<void(UINT)> onSend;
};
