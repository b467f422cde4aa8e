/*
 * Fills a fixed-size modal window in its constructor and shows it through the dialog seam. ShowDlg
 * keeps the window on the stack, which works because execDialog comes back only when the window is
 * done with. The labels and the button are children of the window and go with it.
 */
#include "frame/dlgAbout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "resources/resources.h"

dlgAbout::dlgAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAbout"));
  setWindowTitle(QStringLiteral("关于 Vokar"));

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("picIcon"));
  picture->setPixmap(vok::ProgramIcon().pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  lblTitle = new QLabel(AppTitle(), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont titleFont = lblTitle->font();
  // Scales from the label's own font, so a 10 point default becomes 16 points.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);

  lblVersion = new QLabel(QStringLiteral("版本: 5.7"), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));

  lblDisclaimer = new QLabel(QStringLiteral("注意：最新白字智慧表( 1 对多简体转为繁体问题) 及 "
                                            "各主要行业系统词汇表随时更新在本公司网站上。"),
                             this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setWordWrap(true);
  // A wrapping label could otherwise be laid out very narrow and tall.
  lblDisclaimer->setMinimumWidth(320);

  cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The picture spans the title and version rows; the notice below takes both columns.
  layout->addWidget(picture, 0, 0, 2, 1);
  layout->addWidget(lblTitle, 0, 1);
  layout->addWidget(lblVersion, 1, 1);
  layout->addWidget(lblDisclaimer, 2, 0, 1, 2);
  layout->addWidget(cmdOK, 3, 1, Qt::AlignRight);
  // Keeps the window at the size its contents need, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void dlgAbout::ShowDlg(QWidget* parent) {
  dlgAbout box(parent);
  vok::dialogs().execDialog(box);
}
