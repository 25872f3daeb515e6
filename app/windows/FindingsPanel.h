// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <vector>

#include "app/windows/PreviewDocument.h"

// What the markup check found in the report shown, listed under the pages for the game master:
// severity, line, column and text. Choosing one shows where it is.
class TFindingsPanel : public QTableView {
  Q_OBJECT
 public:
  explicit TFindingsPanel(QWidget* parent = nullptr);

  // The findings listed, which outlive the list.
  void SetFindings(const std::vector<PlacedFinding>* findings);
  // The findings counted by severity, as the preview's bar shows them: "2 warnings, 1 note";
  // empty with none.
  static QString Count(const std::vector<PlacedFinding>& findings);

 signals:
  // A finding chosen, by its place in the list.
  void FindingChosen(int index);

 private:
  class Rows : public QAbstractTableModel {
   public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetFindings(const std::vector<PlacedFinding>* findings);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

   private:
    const std::vector<PlacedFinding>* Findings = nullptr;
  };
  Rows* Model;
};
