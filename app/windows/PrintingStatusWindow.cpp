#include "app/windows/PrintingStatusWindow.h"

#include <QFont>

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
  show();
  // Placed once it is shown, when the size of its frame is known.
  if (!PlacedOnce && MainWindow) {
    const QRect main = MainWindow->frameGeometry();
    const QSize outer = frameGeometry().size();
    move(main.x() + (main.width() - outer.width()) / 2,
         main.y() + (main.height() - outer.height()) / 2);
    PlacedOnce = true;
  }
  raise();
  activateWindow();
}
