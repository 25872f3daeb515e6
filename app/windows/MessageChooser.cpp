// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windows/MessageChooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/shell/Application.h"

// Lets the user pick one message from a list and hands back its number. The constructor fills the
// rows from the end of the vector, and Choose runs the dialog and reads the selected row before
// the dialog is destroyed.
TMessageChooser::TMessageChooser(QWidget* parent, const std::vector<MessageSummary>& messages)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("MessageChooser");
  setWindowTitle(Application()->Title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("This mailbox holds several reports. Which one shall I print?")));

  List = new QTreeWidget;
  List->setObjectName("List");
  List->setAccessibleName(QStringLiteral("Reports in the mailbox"));
  List->setHeaderLabels({tr("Date"), tr("From"), tr("Subject")});
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    auto* row = new QTreeWidgetItem(List, {it->Date, it->Sender, it->Subject});
    // Row order is reversed, so the row index does not identify the message: numbers 1, 2, 3
    // appear as 3, 2, 1. Chosen reads the number back from this role of the first column.
    row->setData(0, Qt::UserRole, it->Number);
  }
  List->header()->setStretchLastSection(true);
  List->resizeColumnToContents(0);
  List->resizeColumnToContents(1);
  // With no messages there is no first row and nothing is selected.
  if (QTreeWidgetItem* newest = List->topLevelItem(0)) List->setCurrentItem(newest);
  connect(List, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(List);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 260);
  List->setFocus();
}

int TMessageChooser::Chosen() const {
  const QTreeWidgetItem* row = List->currentItem();
  return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

std::optional<int> TMessageChooser::Choose(QWidget* parent,
                                           const std::vector<MessageSummary>& messages) {
  TMessageChooser chooser(parent, messages);
  // Chosen gives 0 when no row is current, so accepting an empty list counts as a cancel. Message
  // numbers must therefore not be 0.
  if (chooser.exec() != QDialog::Accepted || chooser.Chosen() == 0) return std::nullopt;
  return chooser.Chosen();
}
