// The two panes of the main window: the display pane (the session's output,
// read only) and the entry pane (the text to run). Each view is filled by a
// dialog bar that holds a large button showing the focus, a column of small
// buttons that send the main frame's commands, a normal and a focus frame
// around the text, and the rich-edit control with the text.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QTimer;

#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxyorvview.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cstdiofile.h"
#include "plat/ui/crichedit.h"

class CQvwDoc;
class CQvwMfrm;

// The frame around the text that shows the focus: its outline.
class QvwFocusFrame : public CStatic {};

// The entry's text: Tab types a tab, with or without Ctrl.
// A pane's editor: Escape asks the main window to cancel the run going on.
class QvwPaneEdit : public CRichEditCtrl {
 public:
  explicit QvwPaneEdit(CQvwMfrm* frame) : frame_(frame) {}
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  CQvwMfrm* frame_;
};

class QvwEntryEdit : public QvwPaneEdit {
 public:
  using QvwPaneEdit::QvwPaneEdit;
  UINT OnGetDlgCode() override { return (CRichEditCtrl::OnGetDlgCode() & ~UINT(DLGC_HASSETSEL)) | DLGC_WANTTAB; }
};

class QvwDialogBar : public CDialogBar {
 public:
  static constexpr UINT kStyle = 0x2830;  // top, bottom border, tool tips, fly-by

  BOOL CreateBar(CWnd* parent, UINT templateId, UINT style, UINT barId);
  virtual BOOL CreateInView(CWnd* parent) = 0;
  virtual CRichEditCtrl* GetEditCtrl() = 0;
  virtual void ShowUnfocused() = 0;

  // The button rectangles: the large button, the group frame, then the
  // small buttons in order (groups[i] buttons in group i).
  static void LayoutButtons(int w1, int h1, int w2, int h2, const std::vector<int>& groups, CRect& large,
                            CRect& groupFrame, std::vector<CRect>& small);
  void AddControlStyle(UINT id, DWORD style) { AddStyle(id, style); }
  // The help id of the bar's context help: the given one, else the template id + 0x20000.
  UINT HelpId(UINT given = 0) const { return given ? given : m_templateId ? m_templateId + 0x20000 : 0; }
  BOOL OnContextHelp(UINT given = 0);

  UINT m_templateId = 0;
};

// What differs between the two bars.
struct QvwBarSpec {
  UINT templateId, largeButton, groupFrame, normalFrame, focusFrame, placeholder, editId;
  std::vector<UINT> buttons;
  std::vector<UINT> tips;
  std::vector<int> groups;
  bool readOnly;
  int32_t entryHasFocus;
  LPARAM hint;
};

// The common body of the display and entry bars.
class QvwPaneBar : public QvwDialogBar {
 public:
  QvwPaneBar(const QvwBarSpec& layout, CQvwDoc* doc, CQvwMfrm* frame, CView* view)
      : spec_(layout), doc_(doc), frame_(frame), view_(view) {}
  ~QvwPaneBar() override;
  BOOL CreateInView(CWnd* parent) override;
  CRichEditCtrl* GetEditCtrl() override { return edit_.get(); }
  void ShowUnfocused() override;
  void ShowFocused();
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnToolTipText(UINT id, CString& text) override;
  const QvwBarSpec& Spec() const { return spec_; }
  CBitmapButton& LargeButton() { return large_; }
  CBitmapButton& SmallButton(size_t i) { return *small_[i]; }
  size_t SmallButtonCount() const { return small_.size(); }
  // Whether the focus frame shows (else the normal frame).
  bool FocusFrameShown() const;

 protected:
  virtual std::unique_ptr<CRichEditCtrl> MakeEdit() { return std::make_unique<QvwPaneEdit>(frame_); }
  QvwBarSpec spec_;
  CQvwDoc* doc_;
  CQvwMfrm* frame_;
  CView* view_;
  CBitmapButton large_;
  std::vector<std::unique_ptr<CBitmapButton>> small_;
  QvwFocusFrame focus_;
  std::unique_ptr<CRichEditCtrl> edit_;
};

class QvwDisplayBar : public QvwPaneBar {
 public:
  static const QvwBarSpec& TheSpec();
  QvwDisplayBar(CQvwDoc* doc, CQvwMfrm* frame, CView* view) : QvwPaneBar(TheSpec(), doc, frame, view) {}
  BOOL CreateInView(CWnd* parent) override;
};

class QvwEntryBar : public QvwPaneBar {
 public:
  static const QvwBarSpec& TheSpec();
  QvwEntryBar(CQvwDoc* doc, CQvwMfrm* frame, CView* view) : QvwPaneBar(TheSpec(), doc, frame, view) {}

 protected:
  std::unique_ptr<CRichEditCtrl> MakeEdit() override { return std::make_unique<QvwEntryEdit>(frame_); }
};

class CQvwView : public QvxYorvView {
 public:
  CQvwView() : QvxYorvView(0) {}
  ~CQvwView() override;
  // A view given another document (or none) stops following the old one.
  void Attach(CQvwDoc* doc, CQvwMfrm* frame);
  CQvwDoc* GetDocument() const { return doc_; }
  // From now on the view gets the document's updates (all but its own).
  void FollowDocument();
  QvwDialogBar* GetBar() const { return bar_.get(); }
  bool HasBarWindow() const { return bar_ && bar_->GetSafeHwnd(); }

  // Makes the bar when there is none and the document has a session.
  virtual BOOL EnsureBar() = 0;

  BOOL IsEmpty() const;
  BOOL IsModified() const;
  BOOL HasSelection() const;
  void SetModified(BOOL flag);
  void SetFocusToText();
  QvxnString GetText() const;
  void SetText(const QvxnString& text);
  void AppendText(const QvxnString& text);
  // Writes the text's bytes; FALSE when the file took less.
  BOOL SaveToFile(CFile& file);
  // Reads the whole file as the text.
  void LoadFromFile(CFile& file);
  void MoveCaretToEnd();
  void Cut();
  void Copy();
  void Paste();
  void SelectAll();
  void ClearAll();
  BOOL ClipboardHasText() const;

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  // The framework's print command goes to the framework's view: a page drawn
  // by this view holds none of the texts (the worksheet prints its texts
  // through its own print commands).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // The text control, brought up to date first (Sync).
  CRichEditCtrl* Edit() const;
  // The text control as it is.
  CRichEditCtrl* RawEdit() const;
  // Brings the control up to date with what the view holds back.
  virtual void Sync() {}
  BOOL MakeBar(std::unique_ptr<QvwDialogBar> bar);
  CQvwDoc* doc_ = nullptr;
  CQvwMfrm* frame_ = nullptr;
  std::unique_ptr<QvwDialogBar> bar_;
  int updateListener_ = 0;
};

class QvwDisplayView : public CQvwView {
 public:
  QvwDisplayView();
  ~QvwDisplayView() override;
  // The display keeps at most this many lines and characters of output; the
  // oldest lines go first and a first line says how many went.
  static constexpr int kDefaultMaxLines = 10000;
  static constexpr long kDefaultMaxChars = 2L * 1024 * 1024;

  BOOL EnsureBar() override;
  void ClearDisplay();
  // Appends output at the end and keeps the display within its bounds.
  void AppendOutput(std::string_view text);
  // Bounds below 100 lines or 1,000 characters are raised to them.
  void SetLimits(int maxLines, long maxChars);
  int MaxLines() const { return maxLines_; }
  long MaxChars() const { return maxChars_; }
  // Lines dropped since the display was last cleared.
  long DroppedLines() const { return dropped_; }

  // Output the control does not show yet (it is shown at the latest when the
  // event loop runs its timers, when the text is read, when the control comes
  // on screen or when a run ends while it is on screen).
  bool HasPending() const { return pending_; }
  // The end of a run: the output and the caret after it, at once where the
  // control is on screen; a control no one sees takes them as above.
  void ShowRunEnd();
  // The display's text as the control holds it, or will once it takes what
  // it does not show yet (CR LF line ends), without laying out that text
  // where the control would hold it unchanged.
  std::string ShownText();
  // Gives the control what it does not show yet, now.
  void SyncNow() { Sync(); }

 protected:
  void Sync() override;

 private:
  // The display's text is kept here (line ends "\n") within its bounds, and
  // the control follows it: appended output is added to the control only
  // now and then, so that lines that would scroll away at once are never
  // laid out.
  void Adopt();
  void KeepWithinBounds();
  bool OnScreen() const;
  // The control comes on screen: it takes what it does not show yet.
  void WatchShow();
  // Characters as the control counts them (UTF-16 units) of text.
  static long Units(std::string_view text);
  int maxLines_ = kDefaultMaxLines;
  long maxChars_ = kDefaultMaxChars;
  long dropped_ = 0;
  std::string text_;      // what the display shows
  long units_ = 0;        // its characters as the control counts them
  long lines_ = 0;        // its line ends
  bool adopted_ = false;  // text_ holds the control's text
  bool pending_ = false;  // the control lags behind text_
  bool rewrite_ = false;  // the control is to take text_ whole (its head went)
  size_t shown_ = 0;      // bytes of text_ the control holds
  long controlSize_ = 0;  // the control's size after the last update
  bool syncing_ = false;
  std::unique_ptr<QTimer> timer_;
  // The way back from the control's show watch, emptied when the view goes.
  std::shared_ptr<QvwDisplayView*> self_;
};

class QvwEntryView : public CQvwView {
 public:
  BOOL EnsureBar() override;
  BOOL CreateWindowFor(CWnd* parent);
  void RegisterDrop();
  QvxnString GetPathName() const { return m_path; }
  QvxnString GetDirectory() const { return m_directory; }
  QvxnString GetExtension() const { return m_extension; }

  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
  void OnDropFiles(HDROP drop) override;

  // Members in the order of the design.
  QvxnString m_extension;
  QvxnString m_path;
  QvxnString m_directory;
  COleDropTarget m_dropTarget;
};
