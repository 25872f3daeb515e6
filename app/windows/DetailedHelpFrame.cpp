#include "app/windows/DetailedHelpFrame.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "platform/Application.h"
#include "platform/RichEdit.h"

TForm3::TForm3(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  Form3 = this;
  setWindowTitle(QStringLiteral("Detailed Help"));
  setFixedSize(548, 508);
  // A help window never keeps the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  // Created before the panel: the box comes first in the tab order.
  RichEdit1 = new TRichEdit(this);
  RichEdit1->setGeometry(0, 0, 548, 467);
  QFont boxFont(QStringLiteral("Arial"));
  boxFont.setPixelSize(11);
  RichEdit1->setFont(boxFont);
  // The bar stays in place, greyed while the whole text fits, so the text never reflows.
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QScrollBar* bar = RichEdit1->verticalScrollBar();
  bar->setEnabled(false);
  connect(bar, &QScrollBar::rangeChanged, bar,
          [bar](int minimum, int maximum) { bar->setEnabled(maximum > minimum); });

  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(0, 467, 548, 41);
  Button1 = new QPushButton(QStringLiteral("Close..."), Panel1);
  Button1->setGeometry(8, 8, 529, 25);
  // Enter presses the focused button, as in the main window.
  Button1->setAutoDefault(true);
  setTabOrder(RichEdit1, Button1);

  connect(Button1, &QPushButton::clicked, this,
          [this] { Application()->Guard([this] { Button1Click(); }); });
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // Centred the first time only; later it opens wherever the user left it.
    if (!Placed) {
      Placed = true;
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
      }
    }
    Button1->setFocus();
  }
  QWidget::setVisible(visible);
}

void TForm3::Button1Click() {
  // During a print job the main window is disabled and cannot take the focus: then the help
  // window just goes away.
  QWidget* mainForm = Application()->MainForm;
  if (mainForm && mainForm->isVisible() && mainForm->isEnabled()) mainForm->activateWindow();
  hide();
}
