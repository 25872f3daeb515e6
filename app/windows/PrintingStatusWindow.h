#pragma once

#include <QLabel>
#include <QWidget>

// Stays above every other window while a report prints and names the page being printed.
class TPrintingStatusForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPrintingStatusForm(QWidget* mainWindow);
  ~TPrintingStatusForm() override;

  QLabel* Label1;

  // Shown and focused; centred over the main window the first time, later where it was left.
  void ShowAndFocus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MainWindow;
  bool PlacedOnce = false;
};

inline TPrintingStatusForm* PrintingStatusForm = nullptr;
