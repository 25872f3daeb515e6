#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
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
  virtual ~DialogSeam() = default;
  virtual void MessageBox(QWidget* parent, const QString& caption, const QString& text,
                          Icon icon) = 0;
  virtual bool OpenFile(QWidget* parent, OpenFileRequest& request) = 0;
  virtual bool Print(QWidget* parent, QPrinter& printer) = 0;
};

// The application object: its title, the main window, the message loop and the error box that
// every window event handler runs under.
class TApplication {
 public:
  QString Title;

  void Initialize();
  int Run(QWidget* mainForm);

  // Plain message box: the title as caption, one OK button.
  void ShowMessage(const QString& text);
  // Error box for an error no handler dealt with: error icon, a full stop added where the
  // message's last character sorts after ".".
  void ShowException(const QString& message);
  static QString ErrorBoxText(const QString& message);

  // Runs a window event handler; any error it raises ends in the error box instead of crossing
  // Qt's event loop.
  void Guard(const std::function<void()>& handler);

  DialogSeam& Dialogs();
  // Tests install their own answers; nullptr restores the real dialogs.
  void SetDialogs(std::unique_ptr<DialogSeam> dialogs);

  QWidget* MainForm = nullptr;

 private:
  std::unique_ptr<DialogSeam> Seam;
};

TApplication* Application();
