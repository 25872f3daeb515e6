// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <optional>
#include <vector>

#include "reading/ReportSource.h"

// Asks which of a mailbox's reports to print: one row each with its date, sender and subject,
// the last in the file first and selected. Enter and a double click choose; Escape cancels.
class TMessageChooser : public QDialog {
  Q_OBJECT
 public:
  TMessageChooser(QWidget* parent, const std::vector<MessageSummary>& messages);

  QTreeWidget* List;

  // The message chosen, once accepted.
  int Chosen() const;
  // Modal; the number of the message chosen, or none when cancelled.
  static std::optional<int> Choose(QWidget* parent, const std::vector<MessageSummary>& messages);
};
