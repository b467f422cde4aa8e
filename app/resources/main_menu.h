// The main window's menus and window buttons as data: every menu item with its
// name, caption and shortcut, in menu order, and the ten child windows with
// their toolbar buttons. The main window builds its menu bar, its two pop-up
// menus and its toolbar from these tables and from nothing else.
#ifndef VOKAPP_RESOURCES_MAIN_MENU_H_
#define VOKAPP_RESOURCES_MAIN_MENU_H_

#include <span>

#include "frame/window_records.h"

namespace vok {

enum class MenuRole {
  kMenu,       // a menu of the menu bar; the items after it belong to it
  kPopup,      // a menu shown only as a pop-up menu, never in the menu bar
  kSeparator,  // a separator line
  kFrame,      // an item the main window handles itself
  kChild,      // an item the main window passes to the active child window
};

enum MenuFlag : unsigned {
  kMenuPlain = 0,
  kMenuHidden = 1,     // hidden until a child window shows it
  kMenuCheckable = 2,  // can carry a check mark (the window items)
  kMenuChecked = 4,    // carries the check mark until a child window moves it
};

struct MenuEntry {
  const char* name;      // the command name the item hands to the dispatcher
  const char* caption;   // UTF-8; "&" marks the access key
  const char* shortcut;  // key sequence in Qt's portable text ("Ctrl+O"), "" for none
  MenuRole role;
  unsigned flags;
};

// Every menu and item of the main window, in menu order.
std::span<const MenuEntry> MainMenuEntries();

struct ChildWindowEntry {
  int index;                   // the button's position in the toolbar, from 1
  const char* key;             // the toolbar button's key
  const WindowRecord& window;  // the child window (frame/window_records.h)
  const char* menuItem;        // the window menu's item for it
  const char* caption;         // the button's caption
  const char* toolTip;
  const char* description;
};

// The ten child windows in toolbar order.
std::span<const ChildWindowEntry> ChildWindowEntries();

}  // namespace vok

#endif  // VOKAPP_RESOURCES_MAIN_MENU_H_
