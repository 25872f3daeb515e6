#include "app/windows/PrintingStatusWindow.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>

#include "app/JobCancel.h"
#include "app/windows/FramePlacement.h"
#include "platform/Printer.h"

TPrintingStatusForm::TPrintingStatusForm(QWidget* mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MainWindow(mainWindow) {
  PrintingStatusForm = this;
  setObjectName("PrintingStatusForm");
  setWindowTitle("Printing...");
  setFixedSize(201, 41);
  setFont(QFont("MS Sans Serif", 8));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Label1 = new QLabel("Printing Page ", this);
  Label1->setObjectName("Label1");
  QFont labelFont("MS Sans Serif");
  labelFont.setPixelSize(16);
  Label1->setFont(labelFont);
  Label1->move(8, 8);
  Label1->adjustSize();
}

TPrintingStatusForm::~TPrintingStatusForm() {
  if (PrintingStatusForm == this) PrintingStatusForm = nullptr;
}

void TPrintingStatusForm::ShowAndFocus() {
  if (!PlacedOnce && MainWindow) {
    PlacedOnce = true;
    QWidget* mainWindow = MainWindow;
    FramePlacement::CentreFrame(this,
                                [mainWindow] { return FramePlacement::OuterFrame(mainWindow); });
  }
  show();
  raise();
  activateWindow();
}

// The window manager gives the window a close box all the same: closing it, like Escape, cancels
// the job, and the job's end hides the window.
void TPrintingStatusForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (Printer()->Printing()) JobCancel::Request();
}

void TPrintingStatusForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && Printer()->Printing()) {
    JobCancel::Request();
    return;
  }
  QWidget::keyPressEvent(event);
}
