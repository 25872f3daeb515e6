#include "platform/shell/Application.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <exception>

#include "platform/Errors.h"

namespace {

class RealDialogs : public DialogSeam {
 public:
  void MessageBox(QWidget* parent, const QString& caption, const QString& text,
                  Icon icon) override {
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    text, QMessageBox::Ok, parent);
    box.exec();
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

  bool Print(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    // Whole report only: no page range, no selection, no print-to-file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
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

QString TApplication::ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void TApplication::ShowException(const QString& message) {
  Dialogs().MessageBox(MainForm, Title, ErrorBoxText(message), DialogSeam::Icon::Error);
}

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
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
