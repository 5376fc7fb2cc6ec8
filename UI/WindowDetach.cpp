/*
 * Stops only the direct child timers, but disconnects descendants at every depth from the window,
 * then disables it.
 */
#include "UI/WindowDetach.h"

#include <QTimer>
#include <QWidget>

namespace orv::ui {

void cutWindow(QWidget* pWindow) {
    for (QTimer* pTimer : pWindow->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        pTimer->stop();
    pWindow->disconnect(pWindow);
    for (QObject* pChild : pWindow->findChildren<QObject*>()) pChild->disconnect(pWindow);
    pWindow->setEnabled(false);
}

}  // namespace orv::ui
