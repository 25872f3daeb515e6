// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTimer>
#include <exception>

#include "platform/Errors.h"

namespace {

class RealDialogs : public DialogSeam {
 public:
  void MessageBox(QWidget* parent, const QString& caption, const QString& text,
                  Icon icon) override {
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    WidenForTitle(box);
    box.exec();
  }

  bool Question(QWidget* parent, const QString& caption, const QString& text, const QString& first,
                const QString& second) override {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    // Buttons of our own, not standard ones, which Qt would caption in its own language.
    QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    WidenForTitle(box);
    box.exec();
    return box.clickedButton() == yes;
  }

  bool OpenFile(QWidget* parent, OpenFileRequest& request) override {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(ToQtFilters(request.Filter));
    if (!request.InitialDir.isEmpty()) dialog.setDirectory(request.InitialDir);
    // A preset with a folder in it opens that folder; "*" stays a bare pattern in the name box.
    const QFileInfo preset(request.FileName);
    if (request.FileName.contains('/') && preset.dir().exists()) {
      dialog.setDirectory(preset.dir());
      dialog.selectFile(preset.fileName());
    } else {
      dialog.selectFile(request.FileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.FileName = dialog.selectedFiles().constFirst();
    return true;
  }

  bool SaveFile(QWidget* parent, SaveFileRequest& request) override {
    QFileDialog dialog(parent, request.Title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(ToQtFilters(request.Filter));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    const QFileInfo preset(request.FileName);
    if (preset.dir().exists()) dialog.setDirectory(preset.dir());
    dialog.selectFile(preset.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    request.FileName = dialog.selectedFiles().constFirst();
    return true;
  }

  bool Print(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    // No selection and no current page: a report has neither.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, 9999);
    OfferOnlyWhatAFileHonours(dialog);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  // A short text makes a box too narrow for its title; a strut across its grid widens it.
  // The title bar's font is the window manager's: reckoned in a bold one with room for the
  // title bar's buttons.
  static void WidenForTitle(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 120;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
  }

  // A PDF file holds the document once, in page order: copies, collation and reverse order are
  // only for print queues, which get them as job options. Qt offers them for its PDF entry as
  // well, and has no public switch for them, so they are found by the names its dialog gives them
  // and greyed while that entry is chosen.
  static void OfferOnlyWhatAFileHonours(QPrintDialog& dialog) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    auto* collate = dialog.findChild<QAbstractButton*>(QStringLiteral("collate"));
    auto* reverse = dialog.findChild<QAbstractButton*>(QStringLiteral("reverse"));
    if (!printers || !copies || !collate || !reverse) return;
    const auto follow = [=] {
      // The PDF entry is the last one, with Qt's own caption.
      const bool toFile = printers->currentIndex() == printers->count() - 1 &&
                          printers->currentText().contains(QStringLiteral("PDF"));
      if (toFile) {
        copies->setValue(1);
        reverse->setChecked(false);
      }
      for (QWidget* w : {static_cast<QWidget*>(copies), static_cast<QWidget*>(collate),
                         static_cast<QWidget*>(reverse)})
        w->setEnabled(!toFile);
    };
    QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, follow);
    follow();
    // The dialog may still pick its entry as it is shown.
    QTimer::singleShot(0, &dialog, follow);
  }

  // "Description|pattern|Description|pattern" into Qt's "Description (pattern)" entries.
  static QStringList ToQtFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
      QString patterns = parts[i + 1];
      patterns.replace(';', ' ');
      // "*.*" is every file, as it was where the filter comes from; Qt would want a dot.
      patterns.replace("*.*", "*");
      result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result;
  }
};

}  // namespace

TApplication* Application() {
  static TApplication app;
  return &app;
}

void TApplication::Initialize() {
  if (!Seam) Seam = std::make_unique<RealDialogs>();
}

int TApplication::Run(QWidget* mainForm) {
  MainForm = mainForm;
  if (mainForm) mainForm->show();
  return QApplication::exec();
}

void TApplication::ShowMessage(const QString& text) {
  Dialogs().MessageBox(MainForm, Title, text, DialogSeam::Icon::None);
}

void TApplication::ShowException(const QString& message) {
  Dialogs().MessageBox(MainForm, Title, ErrorBoxText(message), DialogSeam::Icon::Error);
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const EAbort&) {
    // The user stopped it; there is nothing to report.
  } catch (const std::exception& e) {
    ShowException(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowException(QStringLiteral("Unexpected error"));
  }
}

DialogSeam& TApplication::Dialogs() {
  if (!Seam) Seam = std::make_unique<RealDialogs>();
  return *Seam;
}

void TApplication::SetDialogs(std::unique_ptr<DialogSeam> dialogs) { Seam = std::move(dialogs); }
