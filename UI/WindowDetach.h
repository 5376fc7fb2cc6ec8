#pragma once

class QWidget;

namespace orv::ui {

// Leaves a window standing but inert once the objects it drives are gone: stops the timers it
// owns directly, cuts every connection that calls into the window itself (from its own widgets,
// its timers or itself) and disables it. Connections Qt keeps between its own widgets stay, so the
// window still paints. A nested page of the window cuts its own connections in its own detach.
void cutWindow(QWidget* pWindow);

}  // namespace orv::ui
