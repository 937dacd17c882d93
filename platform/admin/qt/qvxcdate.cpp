/*
 * Lets a text window act as a date or time field in the format of the current locale. The setters
 * check the values, settle the format if none is stored yet and write the text; the getters parse
 * the text with that same format. Reading and writing must agree on it, or a field couldn't read
 * back what it wrote.
 */
#include "plat/admin/qvxcdate.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {
QString DateFormat() {
  QString f = QLocale().dateFormat(QLocale::ShortFormat);
  // Four-digit years always.
  if (!f.contains("yyyy")) f.replace("yy", "yyyy");
  return f;
}
QString TimeFormat() {
  QString f = QLocale().timeFormat(QLocale::ShortFormat);
  if (!f.contains('s')) {
    int m = f.lastIndexOf("mm");
    // Seconds go right behind the minutes, ahead of any AM/PM mark: "HH:mm" becomes "HH:mm:ss" and
    // "h:mm AP" becomes "h:mm:ss AP".
    if (m >= 0) f.insert(m + 2, ":ss");
  }
  return f;
}
}  // namespace

BOOL QvxcDate::DateInitByLocale(int) {
  format_ = DateFormat().toStdString();
  // The format is stored either way; the result only tells whether the window exists yet.
  return m_hWnd != nullptr;
}

BOOL QvxcDate::SetDate(int year, int month, int day) {
  QDate d(year, month, day);
  // An impossible date such as 30 February is refused and leaves the shown text alone.
  if (!d.isValid()) return FALSE;
  if (format_.IsEmpty()) DateInitByLocale(0);
  SetWindowText(QLocale().toString(d, QString::fromStdString(format_.str())).toStdString().c_str());
  return TRUE;
}

BOOL QvxcDate::GetDate(int& year, int& month, int& day) const {
  CString t;
  GetWindowText(t);
  QString f = format_.IsEmpty() ? DateFormat() : QString::fromStdString(format_.str());
  QDate d = QLocale().toDate(QString::fromStdString(t.str()).trimmed(), f);
  // On text that doesn't parse, the three output values are left as they were.
  if (!d.isValid()) return FALSE;
  year = d.year(), month = d.month(), day = d.day();
  return TRUE;
}

BOOL QvxcTime::TimeInitByLocale(int) {
  format_ = TimeFormat().toStdString();
  return m_hWnd != nullptr;
}

BOOL QvxcTime::SetTime(int hour, int minute, int second) {
  QTime t(hour, minute, second);
  if (!t.isValid()) return FALSE;
  if (format_.IsEmpty()) TimeInitByLocale(0);
  SetWindowText(QLocale().toString(t, QString::fromStdString(format_.str())).toStdString().c_str());
  return TRUE;
}

BOOL QvxcTime::GetTime(int& hour, int& minute, int& second) const {
  CString s;
  GetWindowText(s);
  QString f = format_.IsEmpty() ? TimeFormat() : QString::fromStdString(format_.str());
  QTime t = QLocale().toTime(QString::fromStdString(s.str()).trimmed(), f);
  if (!t.isValid()) return FALSE;
  hour = t.hour(), minute = t.minute(), second = t.second();
  return TRUE;
}
