// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/windows/HelpWindow.h"

class TRichEdit;

// "Detailed Help": the full instructions.
class TForm3 : public THelpWindow {
 public:
  explicit TForm3(QWidget* mainWindow);
  ~TForm3() override;

  TRichEdit* RichEdit1;
};

inline TForm3* Form3 = nullptr;
