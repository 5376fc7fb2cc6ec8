#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

// Looks at a shown window as an operator would: every text whole, every control unclipped, no
// control drawn over another. For the window geometry suite.
namespace orvtest {

// The font a Linux desktop session (and the screenshots under Xvfb) gives the windows: Qt's
// generic Unix theme, "Sans Serif" 9 pt, which fontconfig resolves to DejaVu Sans with WenQuanYi
// Zen Hei for the Chinese glyphs. The offscreen platform would give DejaVu LGC Sans 12 pt, which
// no operator sees.
QFont desktopFont();

// What is drawn badly in the visible part of window's widget tree, one line per fault naming the
// widget by its chain of object names:
// - a label, button, check box, radio button, group-box title, header section, table or tree
//   cell, combo-box item or line-edit text that is wider (or taller) than the room its widget
//   gives it;
// - a check box or radio button smaller than its size hint;
// - a widget that reaches outside its parent, covers the frame line or the title of the group box
//   it stands in, or overlaps a visible sibling.
QStringList geometryFaults(const QWidget& window);

}  // namespace orvtest
