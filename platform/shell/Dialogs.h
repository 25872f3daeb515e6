// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QPrinter>
#include <QString>

class QWidget;

// Every modal dialog of the program goes through here, so tests can answer them. The program
// itself always uses the real dialogs.
class DialogSeam {
 public:
  enum class Icon { None, Error };
  struct OpenFileRequest {
    QString FileName;  // preset; the chosen path on return
    QString Filter;    // "None|*.*" form
    QString InitialDir;
  };
  struct SaveFileRequest {
    QString Title;
    QString FileName;  // preset; the chosen path on return
    QString Filter;    // "Description|*.ext" form
  };
  virtual ~DialogSeam() = default;
  virtual void MessageBox(QWidget* parent, const QString& caption, const QString& text,
                          Icon icon) = 0;
  // A question with two answers, each a button with the caption given as it stands; true for
  // the first, the default. Escape and the close box give the second.
  virtual bool Question(QWidget* parent, const QString& caption, const QString& text,
                        const QString& first, const QString& second) = 0;
  virtual bool OpenFile(QWidget* parent, OpenFileRequest& request) = 0;
  virtual bool Print(QWidget* parent, QPrinter& printer) = 0;
  virtual bool SaveFile(QWidget* parent, SaveFileRequest& request) = 0;
};

// The open-file dialog's settings; only its file name changes while the program runs.
struct TOpenDialog {
  QString FileName = QStringLiteral("*");
  // The forms that print first; mailboxes often have no extension at all.
  QString Filter = QStringLiteral(
      "Reports: plain text, e-mail, mailboxes|"
      "*.txt;*.eml;*.emlx;*.mbox;*.mbx;*.zip;*.gz;*.bz2;*.xz|All files|*.*");
  // A player's reports are somewhere under their home folder.
  QString InitialDir = QDir::homePath();
  bool Execute(QWidget* parent);
};

// The print dialog keeps the printer chosen last in this run of the program; every other choice
// starts afresh for each job.
struct TPrintDialog {
  QPrinter Printer{QPrinter::HighResolution};
  bool Execute(QWidget* parent);
};
