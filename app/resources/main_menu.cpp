/*
 * Holds the main menu and the list of child windows as two constant tables and hands them out as
 * read-only spans. A menu entry names no parent, so its place in the order is what puts it under
 * the heading above it; moving a line can move a command to another menu. The tables are joined by
 * the menu id: each row of the window table repeats the id of a checkable entry in the window
 * menu. Ids are plain strings, so a spelling changed in one place still compiles and fails to
 * match only at run time.
 */
#include "resources/main_menu.h"

namespace vok {

namespace {

// Short names for the role column of the menu table. M and P each open a group: M a menu of the
// menu bar, P a popup, and both popups are hidden entries. The difference between F and C is who
// acts on the command: the tests send F ids such as IDM_FILE_OPENPRJ to the main window's
// MenuCommand, and C ids such as IDM_FILE_RUN through ForwardMenu to a child window.
constexpr MenuRole M = MenuRole::kMenu;
constexpr MenuRole P = MenuRole::kPopup;
constexpr MenuRole S = MenuRole::kSeparator;
constexpr MenuRole F = MenuRole::kFrame;
constexpr MenuRole C = MenuRole::kChild;
// The flags can be combined with |. The Word entry alone adds kMenuChecked, so one window item is
// ticked in the table, the one that belongs to window number 1 below.
constexpr unsigned kWindowItem = kMenuCheckable;

// The shortcuts are the program's own and stay as they are, even where they
// differ from common use: Ctrl+Z saves the project, Ctrl+F starts a new one,
// Ctrl+S searches and Ctrl+P opens a project; undo has no shortcut.
constexpr MenuEntry kMainMenu[] = {
    {"IDM_FILE", "文件(&F)", "", M, kMenuPlain},
    {"IDM_FILE_OPEN", "添加文件(&O)...", "Ctrl+O", C, kMenuPlain},
    {"IDM_FILE_NEWPCT", "新增词汇表(&N)...", "Ctrl+N", C, kMenuPlain},
    {"IDM_FILE_SAVEAS", "另存为(&A)...", "", C, kMenuPlain},
    {"IDM_FILE_SAVEPCT", "另存词汇表(&A)...", "", C, kMenuPlain},
    {"IDM_FILE_SEPERATOR_2", "-", "", S, kMenuPlain},
    {"IDM_FILE_ITEMINSERT", "汇入词汇(&I)...", "", C, kMenuPlain},
    {"IDM_FILE_SEPERATOR", "-", "", S, kMenuPlain},
    {"IDM_FILE_NEWPRJ", "新建专案(&F)...", "Ctrl+F", F, kMenuPlain},
    {"IDM_FILE_OPENPRJ", "开启旧专案(&P)...", "Ctrl+P", F, kMenuPlain},
    {"IDM_FILE_SAVEPRJ", "保存专案(&Z)", "Ctrl+Z", F, kMenuPlain},
    {"IDM_FILE_SAVEASPRJ", "另存专案为(&W)...", "Ctrl+W", F, kMenuPlain},
    {"IDM_FILE_SEPERATOR_3", "-", "", S, kMenuPlain},
    {"IDM_FILE_RUN", "运行(&R)", "Ctrl+R", C, kMenuPlain},
    {"IDM_FILE_L2R", "繁体用词最佳化(&R)", "", C, kMenuPlain},
    {"IDM_FILE_R2L", "简体用词最佳化(&F)", "", C, kMenuPlain},
    {"IDM_FEIL_SEPERATOR2", "-", "", S, kMenuPlain},
    {"IDM_FILE_EXIT", "退出(&X)", "", F, kMenuPlain},

    {"IDM_EDIT", "编辑(&E)", "", M, kMenuPlain},
    {"IDM_EDIT_DIRSETTING", "文件信息夹设置(&P)...", "", C, kMenuPlain},
    {"IDM_EDIT_TYPE", "改变转换类型(&T)", "", C, kMenuPlain},
    {"IDM_EDIT_UNDO", "还原(&U)", "", C, kMenuPlain},
    {"IDM_EDIT_MOVEUP", "上移(&U)", "", C, kMenuPlain},
    {"IDM_EDIT_MOVEDOWN", "下移(&D)", "", C, kMenuPlain},
    {"IDM_EDIT_ACTIVE", "使用(&Y)", "", C, kMenuPlain},
    {"IDM_EDIT_DEACTIVE", "不使用(&N)", "", C, kMenuPlain},
    {"IDM_EDIT_SEPERATOR", "-", "", S, kMenuPlain},
    {"IDM_EDIT_ADDITEM", "新增(&A)...", "", C, kMenuPlain},
    {"IDM_EDIT_MODIFY", "更改(&M)...", "", C, kMenuPlain},
    {"IDM_EDIT_CUT", "剪下(&T)", "Ctrl+X", C, kMenuPlain},
    {"IDM_EDIT_COPY", "复制(&C)", "Ctrl+C", C, kMenuPlain},
    {"IDM_EDIT_COPYUNICODE", "复制 UNICODE (&U)", "", C, kMenuPlain},
    {"IDM_EDIT_PASTE", "贴上(&P)", "Ctrl+V", C, kMenuPlain},
    {"IDM_EDIT_INSERT", "插入(&I)", "", C, kMenuPlain},
    {"IDM_EDIT_DELETE", "删除", "Del", C, kMenuPlain},
    {"IDM_EDIT_SELECTALL", "全选(&A)", "Ctrl+A", C, kMenuPlain},
    {"IDM_EDIT_DELETEALL", "全部清除", "", C, kMenuPlain},
    {"IDM_EDIT_CLEARTYPE", "清除转换状态", "", C, kMenuPlain},
    {"IDM_EDIT_SEPERATOR2", "-", "", S, kMenuPlain},
    {"IDM_EDIT_DETECT", "检测(&A)...", "", C, kMenuPlain},
    {"IDM_EDIT_SEARCH", "搜寻(&S)...", "Ctrl+S", C, kMenuPlain},
    {"IDM_EDIT_REPLACE", "替换(&H)...", "Ctrl+H", C, kMenuPlain},
    {"IDM_EDIT_MERGE", "合并(&M)...", "", C, kMenuPlain},

    {"IDM_VIEW", "查看(&V)", "", M, kMenuHidden},
    {"IDM_VIEW_INFILE", "输入文件(&I)", "", C, kMenuPlain},
    {"IDM_VIEW_OUTFILE", "输出文件(&O)", "", C, kMenuPlain},

    {"IDM_OPTION", "选项(&O)", "", M, kMenuHidden},
    {"IDM_OPTION_SETTING", "输出信息夹默认(&S)...", "", C, kMenuPlain},
    {"IDM_OPTION_FONTMAP", "字型对映(&F)...", "", C, kMenuHidden},

    {"IDM_WINDOW", "窗口(&W)", "", M, kMenuPlain},
    {"IDM_WINDOW_DOCCONVERT", "Word转换(&D)", "", F, kWindowItem | kMenuChecked},
    {"IDM_WINDOW_XLSCONVERT", "Excel转换(&E)", "", F, kWindowItem},
    {"IDM_WINDOW_PPTCONVERT", "PowerPointl转换", "", F, kWindowItem},
    {"IDM_WINDOW_HTMLCONVERT", "HTML转换(&H)", "", F, kWindowItem},
    {"IDM_WINDOW_PATHCONVERT", "路径转换", "", F, kWindowItem},
    {"IDM_WINDOW_DBCONVERT", "数据库转换", "", F, kWindowItem},
    {"IDM_WINDOW_SPECCONVERT", "文件转换", "", F, kWindowItem},
    {"IDM_WINDOW_ONLINECONVERT", "立即转换(&O)", "", F, kWindowItem},
    {"IDM_WINDOW_PHRASEMGR", "词汇管理(&P)", "", F, kWindowItem},
    {"IDM_WINDOW_SCHEDULE", "排程设置", "", F, kWindowItem},

    {"IDM_HELP", "帮助(&H)", "", M, kMenuPlain},
    {"IDM_HELP_HELP", "帮助主题(&H)", "", F, kMenuPlain},
    {"IDM_HELP_SEPERATOR", "-", "", S, kMenuPlain},
    {"IDM_HELP_ABOUT", "关于Vokar(&A)...", "", F, kMenuPlain},

    {"IDM_PCT_RIGHTMOUSE", "PctRightMouse", "", P, kMenuHidden},
    {"IDM_PCT_RIGHTMOUSE_MOVEUP", "上移", "", C, kMenuPlain},
    {"IDM_PCT_RIGHTMOUSE_MOVEDOWN", "下移", "", C, kMenuPlain},
    {"IDM_PCT_RIGHTMOUSE_ACTIVE", "使用", "", C, kMenuPlain},
    {"IDM_PCT_RIGHTMOUSE_DEACTIVE", "不使用", "", C, kMenuPlain},

    {"IDM_ITEM_RIGHTMOUSE", "ItemRightMouse", "", P, kMenuHidden},
    {"IDM_ITEM_RIGHTMOUSE_ADD", "新增", "", C, kMenuPlain},
    {"IDM_ITEM_RIGHTMOUSE_MODIFY", "更改", "", C, kMenuPlain},
    {"IDM_ITEM_RIGHTMOUSE_ACTIVE", "使用", "", C, kMenuPlain},
    {"IDM_ITEM_RIGHTMOUSE_DEACTIVE", "不使用", "", C, kMenuPlain},
};

// One row for each child window: its number, short name, window key, menu id and three display
// texts. The numbers run from 1 to 10 without gaps, in the same order as the items of the window
// menu. Keys such as kOnlineWindow are also those under which ProgramFeatures registers the
// makers, so a new window needs a row here, a menu entry with the same id and a registration under
// the same key.
constexpr ChildWindowEntry kChildWindows[] = {
    {1, "DocConv", kDocWindow, "IDM_WINDOW_DOCCONVERT", "Word转换", ".doc .txt .rtf ...等文件转换",
     "Word文档转换"},
    {2, "XlsConv", kXlsWindow, "IDM_WINDOW_XLSCONVERT", "Excel转换", ".xls .txt 文件转换",
     "Excel文件转换"},
    {3, "PptConv", kPptWindow, "IDM_WINDOW_PPTCONVERT", "PowerPoint转换", ".ppt  .txt 文件转换",
     "PowerPoint文件转换"},
    {4, "HtmlConv", kHtmlWindow, "IDM_WINDOW_HTMLCONVERT", "HTML转换",
     ".html .htm .asp ...等文件转换", "网站文件转换"},
    {5, "PathConv", kPathWindow, "IDM_WINDOW_PATHCONVERT", "路径转换", "路径转换", "路径转换"},
    {6, "DBConv", kDBWindow, "IDM_WINDOW_DBCONVERT", "数据库转换", "SQLite/PostgreSQL数据库转换",
     "数据库转换"},
    {7, "SpecConv", kSpecWindow, "IDM_WINDOW_SPECCONVERT", "文件转换",
     ".txt文件:Big5,GB,繁体Unicode,简体Unicode之互相转换", "文件转换"},
    {8, "OnlineConv", kOnlineWindow, "IDM_WINDOW_ONLINECONVERT", "立即转换",
     "将文件拖曳、内容复制或剪贴至文字区", "立即转换"},
    {9, "PhraseMgr", kPhraseMgrWindow, "IDM_WINDOW_PHRASEMGR", "词汇管理",
     "添加、新增或汇入您个人化词汇", "词汇管理"},
    {10, "Schedule", kScheduleWindow, "IDM_WINDOW_SCHEDULE", "排程设置", "排程设置", "排程设置"},
};

}  // namespace

// The span takes its length from the array, so an added entry needs no count to be changed. The
// array lasts as long as the program, and callers may keep the span.
std::span<const MenuEntry> MainMenuEntries() { return kMainMenu; }

// Gives the rows in window-number order, so the row at index 0 is window 1.
std::span<const ChildWindowEntry> ChildWindowEntries() { return kChildWindows; }

}  // namespace vok
