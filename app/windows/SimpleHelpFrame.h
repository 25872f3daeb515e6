#pragma once

#include <QWidget>

class QFrame;
class QPushButton;
class TRichEdit;

// "Simple Help": the short instructions. A tool window that the main window shows and hides;
// hiding keeps its text and its place.
class TForm2 : public QWidget {
 public:
  explicit TForm2(QWidget* parent = nullptr);
  ~TForm2() override;

  void setVisible(bool visible) override;

  QFrame* Panel1;
  QPushButton* Button1;
  TRichEdit* RichEdit2;

  void Button1Click();

 private:
  bool Placed = false;
};

inline TForm2* Form2 = nullptr;
