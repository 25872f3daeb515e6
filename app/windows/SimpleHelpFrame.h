// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/windows/HelpWindow.h"

class TRichEdit;

// "Simple Help": the short instructions.
class TForm2 : public THelpWindow {
 public:
  explicit TForm2(QWidget* mainWindow);
  ~TForm2() override;

  TRichEdit* RichEdit2;
};

inline TForm2* Form2 = nullptr;
