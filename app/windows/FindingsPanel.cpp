// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/FindingsPanel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>

namespace {

// Shows a list of markup findings as a table and reports which one the user picks. The model keeps
// only a pointer to the caller's vector, so a row number is also the index into that vector and is
// what FindingChosen carries. SetFindings resets the model first and then fits the columns to the
// new rows. Counting by severity needs no panel and works on the vector it is given. The column
// order here must match the header names, and the last value serves as the number of columns.
enum Column { SeverityColumn, LineColumn, ColumnColumn, TextColumn, Columns };

QString SeverityName(MarkupFinding::Kind kind) {
  switch (kind) {
    case MarkupFinding::Kind::Error:
      return QStringLiteral("error");
    case MarkupFinding::Kind::Warning:
      return QStringLiteral("warning");
    case MarkupFinding::Kind::Note:
      break;
  }
  return QStringLiteral("note");
}

}  // namespace

// Only the pointer is kept, so a vector changed in place must be handed over again: the reset is
// what makes the view drop its old rows and selection.
void TFindingsPanel::Rows::SetFindings(const std::vector<PlacedFinding>* findings) {
  beginResetModel();
  Findings = findings;
  endResetModel();
}

// A flat table: no row has children, and without a list there are no rows.
int TFindingsPanel::Rows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !Findings ? 0 : int(Findings->size());
}

int TFindingsPanel::Rows::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Columns;
}

QVariant TFindingsPanel::Rows::data(const QModelIndex& index, int role) const {
  if (!Findings || !index.isValid() || size_t(index.row()) >= Findings->size()) return {};
  const MarkupFinding& finding = (*Findings)[size_t(index.row())].Finding;
  if (role == Qt::TextAlignmentRole &&
      (index.column() == LineColumn || index.column() == ColumnColumn))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  // The tooltip repeats the cell's value, so text cut off by the column can still be read whole.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case SeverityColumn:
      return SeverityName(finding.Severity);
    case LineColumn:
      // Places count from 1; a finding without one leaves the cell empty instead of showing 0.
      return finding.Line > 0 ? QVariant(finding.Line) : QVariant();
    case ColumnColumn:
      return finding.Column > 0 ? QVariant(finding.Column) : QVariant();
    case TextColumn:
      return finding.Text;
    default:
      return {};
  }
}

QVariant TFindingsPanel::Rows::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const QStringList names = {QStringLiteral("Severity"), QStringLiteral("Line"),
                                    QStringLiteral("Column"), QStringLiteral("Text")};
  return section >= 0 && section < names.size() ? names[section] : QVariant();
}

TFindingsPanel::TFindingsPanel(QWidget* parent) : QTableView(parent), Model(new Rows(this)) {
  setModel(Model);
  setAccessibleName(QStringLiteral("Findings"));
  setAccessibleDescription(
      QStringLiteral("What the markup check found; choosing one shows its place on the page"));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setShowGrid(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  // setModel creates the selection model, so this connection has to come after it. A click that
  // moves to another row emits FindingChosen twice, here and through clicked.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit FindingChosen(current.row());
          });
  // A click on the row chosen already shows its place again.
  connect(this, &QTableView::clicked, this,
          [this](const QModelIndex& index) { emit FindingChosen(index.row()); });
}

void TFindingsPanel::SetFindings(const std::vector<PlacedFinding>* findings) {
  Model->SetFindings(findings);
  for (const int column : {SeverityColumn, LineColumn, ColumnColumn})
    resizeColumnToContents(column);
}

QString TFindingsPanel::Count(const std::vector<PlacedFinding>& findings) {
  // Indexed by the severity's integer value, so a new kind needs a larger array as well as an
  // entry in kinds.
  int counted[3] = {};
  for (const PlacedFinding& placed : findings) ++counted[int(placed.Finding.Severity)];
  const struct {
    int Count;
    const char* One;
    const char* Many;
  } kinds[] = {{counted[int(MarkupFinding::Kind::Error)], "error", "errors"},
               {counted[int(MarkupFinding::Kind::Warning)], "warning", "warnings"},
               {counted[int(MarkupFinding::Kind::Note)], "note", "notes"}};
  QStringList parts;
  // Kinds that did not occur are left out: counts of 1, 0 and 3 give "1 error, 3 notes".
  for (const auto& kind : kinds)
    if (kind.Count > 0)
      parts << QStringLiteral("%1 %2")
                   .arg(kind.Count)
                   .arg(QLatin1String(kind.Count == 1 ? kind.One : kind.Many));
  return parts.join(QStringLiteral(", "));
}
