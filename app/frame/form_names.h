// The names of the program's windows, written once. The frame and the batch
// layer reach the windows of the layers above them by name (frmMain::Form,
// LoadedForm, Child); naming one through these constants makes a misspelt
// name a compile error instead of a window that is silently not found.
#ifndef VOKAPP_FRAME_FORM_NAMES_H_
#define VOKAPP_FRAME_FORM_NAMES_H_

namespace vok {

// The child windows.
inline constexpr char kFrmDocConv[] = "frmDocConv";
inline constexpr char kFrmXlsConv[] = "frmXlsConv";
inline constexpr char kFrmPptConv[] = "frmPptConv";
inline constexpr char kFrmHtmlConv[] = "frmHtmlConv";
inline constexpr char kFrmPathConv[] = "frmPathConv";
inline constexpr char kFrmDBConv[] = "frmDBConv";
inline constexpr char kFrmSpecConv[] = "frmSpecConv";
inline constexpr char kFrmOnlineConv[] = "frmOnlineConv";
inline constexpr char kFrmPhraseMgr[] = "frmPhraseMgr";
inline constexpr char kFrmSchedule[] = "frmSchedule";

// The other windows that start-up loads or shutdown unloads.
inline constexpr char kFrmOutputSetting[] = "frmOutputSetting";
inline constexpr char kFrmChangeOutput[] = "frmChangeOutput";
inline constexpr char kDlgHtmlSelect[] = "dlgHtmlSelect";
inline constexpr char kDlgPhraseDetectDir[] = "dlgPhraseDetectDir";

}  // namespace vok

#endif  // VOKAPP_FRAME_FORM_NAMES_H_
