#pragma once

#include <QWidget>

class QFrame;
class QPushButton;
class TRichEdit;

// "Detailed Help": the full instructions. A tool window that the main window shows and hides;
// hiding keeps its text and its place.
class TForm3 : public QWidget {
 public:
  explicit TForm3(QWidget* parent = nullptr);
  ~TForm3() override;

  void setVisible(bool visible) override;

  QFrame* Panel1;
  QPushButton* Button1;
  TRichEdit* RichEdit1;

  void Button1Click();

 private:
  bool Placed = false;
};

inline TForm3* Form3 = nullptr;
