/*
 * Runs the dialogs behind three menu commands and enters their handlers in the manager's command
 * table by IDM_ name. Every handler returns at once while no table is loaded, and otherwise ends
 * by reselecting the current table, even if the user cancelled.
 */
#include "phrase/review_commands.h"

#include "frame/form_names.h"
#include "phrase/dlgDetectPhrase.h"
#include "phrase/dlgPhraseDetectDir.h"
#include "phrase/dlgSearchPhrase.h"
#include "phrase/frmPhraseMgr.h"

namespace vok {

namespace {

bool HasTables(frmPhraseMgr& mgr) { return mgr.tables().rowCount() > 0; }

// The direction question, made at its first use and kept with the manager.
dlgPhraseDetectDir& DirectionQuestion(frmPhraseMgr& mgr) {
  // The object name is the only key to the kept question: while no direct child of mgr carries it,
  // each call makes another dialog.
  auto* question = mgr.findChild<dlgPhraseDetectDir*>(QString::fromLatin1(vok::kDlgPhraseDetectDir),
                                                      Qt::FindDirectChildrenOnly);
  return question ? *question : *new dlgPhraseDetectDir(&mgr);
}

}  // namespace

void SearchPhrase(frmPhraseMgr& mgr) {
  if (!HasTables(mgr)) return;
  dlgSearchPhrase(&mgr).FindString();
  mgr.ReselectCurrentTable();
}

void ReplacePhrase(frmPhraseMgr& mgr) {
  if (!HasTables(mgr)) return;
  dlgSearchPhrase(&mgr).ReplaceString();
  mgr.ReselectCurrentTable();
}

void DetectPhrase(frmPhraseMgr& mgr) {
  if (!HasTables(mgr)) return;
  dlgPhraseDetectDir& question = DirectionQuestion(mgr);
  // A false answer to the direction question skips the review.
  if (question.ShowDlg()) dlgDetectPhrase(&mgr).ShowDlg(question.bDetectB52GB);
  mgr.ReselectCurrentTable();
}

void AddReviewCommands(PhraseCommandTable& commands) {
  commands.insert(QStringLiteral("IDM_EDIT_SEARCH"), SearchPhrase);
  commands.insert(QStringLiteral("IDM_EDIT_REPLACE"), ReplacePhrase);
  commands.insert(QStringLiteral("IDM_EDIT_DETECT"), DetectPhrase);
}

}  // namespace vok
